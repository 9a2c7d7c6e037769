/*
 * Widget tests for CPreferenceDlg, which edits a shell::Preferences passed by reference. Each slot
 * runs with its own ScopedSettings. The tests check control ids and the colour-space list, and how
 * enabling follows the matching check box and the profile switch. They check that OK is refused
 * with message 9119 when matching is on and no profile is given, and how controls map to
 * preference fields on OK. The dialog position is stored under id 19 only on OK, and Cancel
 * changes nothing. MessageRecorder and ScopedProfileChooser stand in for message boxes and the
 * file chooser while they live.
 */
#include "colour_matching_controls.h"
#include "message_recorder.h"
#include "preference_dlg.h"
#include "preferences.h"
#include "settings.h"
#include "support/scoped_settings.h"
#include "widget_tests.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <optional>

namespace {

template <typename T = QWidget>
T* control(const QWidget* window, int id)
{
    return window->findChild<T*>(QString::number(id));
}

// Button 1 is OK.
void clickOk(CPreferenceDlg& dialog)
{
    QTest::mouseClick(control<QPushButton>(&dialog, 1), Qt::LeftButton);
}

// Answers "Load ICC profile." with a fixed path while it lives.
class ScopedProfileChooser {
public:
    // Each call records the filter it was given and returns answer; an empty answer acts as a
    // cancelled chooser.
    explicit ScopedProfileChooser(QString answer)
    {
        previous_ = colour::ColourMatchingControls::SetProfileChooser(
            [this, answer](QWidget*, const QString&, const QString& filter) {
                filters.append(filter);
                return answer;
            });
    }
    // Restores the previous chooser so one test's replacement does not leak into the next.
    ~ScopedProfileChooser() { colour::ColourMatchingControls::SetProfileChooser(previous_); }
    QStringList filters;

private:
    colour::ColourMatchingControls::ProfileChooser previous_;
};

} // namespace

class PreferenceDialogTest : public QObject {
    Q_OBJECT
    std::optional<ScopedSettings> settings_;

private slots:
    void init() { settings_.emplace(); }
    void cleanup() { settings_.reset(); }

    void everyControlHasItsId()
    {
        shell::Preferences p;
        CPreferenceDlg dialog(p);
        // The dialog's own id is 3020, and every listed control must exist.
        QCOMPARE(dialog.objectName(), QStringLiteral("3020"));
        for (int id : {2047, 2053, 2083, 2361, 2148, 2218, 2201, 2011, 2059, 2257, 2094, 2205, 2286, 2112})
            QVERIFY2(control(&dialog, id), qPrintable(QString::number(id)));
        QCOMPARE(control(&dialog, 2205)->toolTip(), QStringLiteral("Set Multi Sample Scan."));
        auto* spaces = control<QComboBox>(&dialog, 2053);
        const QStringList expected{"sRGB", "AppleRGB", "SMPTE-C", "PAL/SECAM", "ColorMatchRGB",
                                   "AdobeRGB", "Wide Range RGB", "NTSC", "CIE RGB", "Use ICC profile"};
        // Ten colour spaces, the last of which selects the ICC profile.
        QCOMPARE(spaces->count(), 10);
        for (int i = 0; i < 10; ++i)
            QCOMPARE(spaces->itemText(i), expected[i]);
    }

    void enablingFollowsMatchingAndProfileSwitch()
    {
        shell::Preferences p;
        // Colour space 4 is set so it can be seen restored after the profile switch is turned off.
        p.colour.cmColorSpace = 4;
        CPreferenceDlg dialog(p);
        const auto enabled = [&](int id) { return control(&dialog, id)->isEnabled(); };
        // With matching off, every colour control is disabled.
        for (int id : {2053, 2083, 2361, 2218, 2148})
            QVERIFY2(!enabled(id), qPrintable(QString::number(id)));

        control<QCheckBox>(&dialog, 2047)->click();
        QVERIFY(enabled(2053) && enabled(2083) && enabled(2361));
        QVERIFY(!enabled(2218) && !enabled(2148));

        // Turning profile switch 2361 on enables the load button and path and moves the list to 9;
        // turning it off restores entry 4.
        control<QCheckBox>(&dialog, 2361)->click();
        QVERIFY(enabled(2218) && enabled(2148));
        QCOMPARE(control<QComboBox>(&dialog, 2053)->currentIndex(), 9);

        control<QCheckBox>(&dialog, 2361)->click();
        QCOMPARE(control<QComboBox>(&dialog, 2053)->currentIndex(), 4);
        QVERIFY(!enabled(2218));

        // Choosing 9 in the list ticks the profile switch, so list and switch stay in step both
        // ways.
        control<QComboBox>(&dialog, 2053)->setCurrentIndex(9);
        QVERIFY(control<QCheckBox>(&dialog, 2361)->isChecked());
        QVERIFY(enabled(2218));
    }

    void opensShowingIndexNineWhenTheProfileIsUsed()
    {
        shell::Preferences p;
        p.colour = {1, 1, 3, "/p/mon.icc"};
        CPreferenceDlg dialog(p);
        // When the profile is in use the list opens at 9, even though the stored colour space is
        // 3.
        QCOMPARE(control<QComboBox>(&dialog, 2053)->currentIndex(), 9);
        QVERIFY(control<QCheckBox>(&dialog, 2361)->isChecked());
        QCOMPARE(control<QLineEdit>(&dialog, 2148)->text(), QStringLiteral("/p/mon.icc"));
    }

    void okIsRefusedWithoutAProfile()
    {
        shell::Preferences p;
        p.colour = {1, 1, 0, ""};
        CPreferenceDlg dialog(p);
        dialog.show();
        MessageRecorder messages;
        clickOk(dialog);
        // Matching on with no profile gives one 9119 message; the dialog stays open and the
        // preferences are untouched.
        QCOMPARE(messages.rows, std::vector<int>{9119});
        QVERIFY(dialog.isVisible());
        QCOMPARE(p.colour, (colour::ColourMatchingSettings{1, 1, 0, ""}));

        {
            ScopedProfileChooser cancelled{QString()};
            QTest::mouseClick(control<QPushButton>(&dialog, 2218), Qt::LeftButton);
            // A cancelled chooser leaves the path empty; the chooser receives the profile file
            // filter.
            QCOMPARE(cancelled.filters, QStringList{"Color Management Profile (*.ICM *.icm);;All Files (*.*)"});
        }
        QCOMPARE(control<QLineEdit>(&dialog, 2148)->text(), QString());
        {
            ScopedProfileChooser chosen{QStringLiteral("/usr/share/color/icc/mon.icm")};
            QTest::mouseClick(control<QPushButton>(&dialog, 2218), Qt::LeftButton);
        }
        QCOMPARE(control<QLineEdit>(&dialog, 2148)->text(), QStringLiteral("/usr/share/color/icc/mon.icm"));
        clickOk(dialog);
        // The second OK, now with a path, shows no further message and accepts, storing 9 as the
        // third field along with the path.
        QCOMPARE(messages.rows.size(), size_t{1});
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(p.colour, (colour::ColourMatchingSettings{1, 1, 9, "/usr/share/color/icc/mon.icm"}));
    }

    void okIsAllowedWhenMatchingIsOff()
    {
        shell::Preferences p;
        p.colour = {0, 1, 0, ""};
        CPreferenceDlg dialog(p);
        dialog.show();
        MessageRecorder messages;
        clickOk(dialog);
        // With matching off, a missing profile is not checked.
        QVERIFY(messages.rows.empty());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }

    void controlsShowAndWriteBackThePreferences()
    {
        shell::Preferences p;
        p.MirrorVert = 1;
        p.AEColorPosi = 1;
        p.MultiSample = 2;
        p.ScanMode = 7;  // not in the list: shown as no entry and kept
        p.IndexScanMethod = 1;
        CPreferenceDlg dialog(p);
        QVERIFY(control<QCheckBox>(&dialog, 2201)->isChecked());
        QVERIFY(control<QCheckBox>(&dialog, 2059)->isChecked());
        QVERIFY(!control<QCheckBox>(&dialog, 2011)->isChecked());
        QCOMPARE(control<QComboBox>(&dialog, 2205)->currentIndex(), 2);
        // -1 means no entry is selected.
        QCOMPARE(control<QComboBox>(&dialog, 2286)->currentIndex(), -1);
        // IndexScanMethod 1 leaves radio 2112 unchecked; checking it later writes the default
        // value, as expected shows.
        QVERIFY(!control<QRadioButton>(&dialog, 2112)->isChecked());

        control<QCheckBox>(&dialog, 2201)->setChecked(false);
        control<QCheckBox>(&dialog, 2011)->setChecked(true);
        control<QCheckBox>(&dialog, 2257)->setChecked(true);
        control<QComboBox>(&dialog, 2094)->setCurrentIndex(1);
        control<QRadioButton>(&dialog, 2112)->setChecked(true);
        dialog.show();
        clickOk(dialog);

        // MirrorVert is cleared, ScanMode 7 is kept though not in the list, IndexScanMethod
        // returns to default, and three fields become 1.
        shell::Preferences expected;
        expected.AEColorPosi = 1;
        expected.MultiSample = 2;
        expected.ScanMode = 7;
        expected.AutoRewind = 1;
        expected.QuitAfterScan = 1;
        expected.DigitalICE = 1;
        QVERIFY(p == expected);
    }

    void positionIsRestoredAndStoredOnOk()
    {
        shell::WriteSettingRect(shell::kSettingsSection, 19, {30, 40, 50, 60});
        shell::Preferences p;
        CPreferenceDlg dialog(p);
        // Stored {30, 40, 50, 60} places the dialog's top-left corner at 30, 40.
        QCOMPARE(dialog.geometry().topLeft(), QPoint(30, 40));
        dialog.show();
        dialog.move(70, 80);
        clickOk(dialog);
        shell::SettingsRect stored;
        QVERIFY(shell::ReadSettingRect(shell::kSettingsSection, 19, stored));
        QCOMPARE(QPoint(stored.left, stored.top), dialog.geometry().topLeft());
        // The stored width is right minus left.
        QCOMPARE(stored.right - stored.left, dialog.width());
    }

    void cancelChangesNothing()
    {
        shell::Preferences p;
        CPreferenceDlg dialog(p);
        control<QCheckBox>(&dialog, 2047)->setChecked(true);
        control<QCheckBox>(&dialog, 2201)->setChecked(true);
        dialog.show();
        // Button 2 is Cancel: the ticked boxes are discarded and no position is saved.
        QTest::mouseClick(control<QPushButton>(&dialog, 2), Qt::LeftButton);
        QVERIFY(p == shell::Preferences());
        shell::SettingsRect stored;
        QVERIFY(!shell::ReadSettingRect(shell::kSettingsSection, 19, stored));
    }
};

REGISTER_WIDGET_TEST(PreferenceDialogTest);

#include "preference_dialog_test.moc"
