/*
 * Widget tests for the main window CQX5180Dlg and the splash box CSplashDlg. Each MainWindowTest
 * slot gets a fresh ScopedSettings, an ImageFileList and a home folder stored as the root HomePath
 * value, and resets the global preferences. Windows built by makeWindow therefore start from known
 * settings. Controls are found by numeric object name. The tests cover tabs, buttons and tooltips,
 * the timer that enables buttons, accelerators, window placement saved to ids 6 and 29, preference
 * loading and saving, help, the about box and the preference dialog. Modal dialogs are driven by a
 * deferred step that waits for the modal widget before acting.
 */
#include "cqx5180_dlg.h"
#include "cqx_correct_page.h"
#include "cqx_index_page.h"
#include "cqx_sharp_page.h"
#include "message_recorder.h"
#include "preference_dlg.h"
#include "preferences.h"
#include "settings.h"
#include "splash_dlg.h"
#include "status_text.h"
#include "support/scoped_settings.h"
#include "widget_tests.h"

#include <QAction>
#include <QCheckBox>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QtTest>

#include <optional>

namespace {

// Ids 6 and 29 are the settings entries for the window rectangle and the maximised flag.
constexpr int kSettings = shell::kSettingsSection;
constexpr int kInitialFrame = 6;
constexpr int kWindowMaximized = 29;

// A splash minimum of zero keeps construction from waiting; the 5000 ms about minimum is long
// enough that the about test can tell a click closed the box early.
ShellOptions quickOptions()
{
    ShellOptions options;
    options.splashMinimumMs = 0;
    options.aboutMinimumMs = 5000;
    return options;
}

// Finds a child whose object name is the decimal id; returns null if none exists or it has another
// type.
template <typename T = QWidget>
T* control(const QWidget* window, int id)
{
    return window->findChild<T*>(QString::number(id));
}

// Runs `step` once the next modal dialog is up.
void whenModalShows(std::function<void(QWidget*)> step)
{
    // singleShot(0) defers the step until the event loop runs, which happens inside the modal loop
    // the caller starts next; QTRY_VERIFY then polls until a modal widget is active.
    QTimer::singleShot(0, [step] {
        QTRY_VERIFY(QApplication::activeModalWidget() != nullptr);
        step(QApplication::activeModalWidget());
    });
}

} // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

    std::optional<ScopedSettings> settings_;
    // Held in optionals so init and cleanup can rebuild them for every test slot.
    std::optional<shell::ImageFileList> files_;
    QString home_;

    std::unique_ptr<CQX5180Dlg> makeWindow()
    {
        return std::make_unique<CQX5180Dlg>(*files_, quickOptions());
    }

private slots:
    // Settings come first so HomePath is written into this slot's file before any window reads it;
    // ThePreferences is global, so it is reset to keep values from carrying over between slots.
    void init()
    {
        settings_.emplace();
        files_.emplace();
        home_ = QString::fromStdString(settings_->folder()) + "/home/";
        QDir().mkpath(home_);
        shell::WriteSettingString(0, "HomePath", home_.toStdString());
        shell::ThePreferences() = shell::Preferences();
    }

    void cleanup()
    {
        files_.reset();
        settings_.reset();
    }

    void tabsInOrder()
    {
        auto window = makeWindow();
        // 2350 is the tab widget; its three pages must be the index, colour correction and
        // sharpness pages, in that order.
        auto* tabs = control<QTabWidget>(window.get(), 2350);
        QVERIFY(tabs);
        QCOMPARE(tabs->count(), 3);
        QCOMPARE(tabs->tabText(0), QStringLiteral("Thumbnail"));
        QCOMPARE(tabs->tabText(1), QStringLiteral("Color Correction"));
        QCOMPARE(tabs->tabText(2), QStringLiteral("Sharpness"));
        QCOMPARE(tabs->widget(0), window->indexPage());
        QVERIFY(qobject_cast<CQXIndexPage*>(tabs->widget(0)));
        QVERIFY(qobject_cast<CQXCorrectPage*>(tabs->widget(1)));
        QVERIFY(qobject_cast<CQXSharpPage*>(tabs->widget(2)));
        QCOMPARE(window->indexPage()->selectionCount(), 0);
        // The constructed window is what Instance() returns.
        QCOMPARE(CQX5180Dlg::Instance(), window.get());
    }

    void buttonsAndStatics()
    {
        auto window = makeWindow();
        // Each toolbar button must have an icon, and the status line must show the same text as
        // its tooltip.
        const std::pair<int, const char*> buttons[] = {
            {2295, "Load all images in a folder."}, {2294, "Load an image."},
            {2264, "Change the image size."},      {2415, "Save an image."},
            {2266, "Display the image information."}, {2245, "Open Preferences dialog box."},
            {2138, "Launch help."},
        };
        for (const auto& [id, tip] : buttons) {
            auto* button = control<QToolButton>(window.get(), id);
            QVERIFY2(button, qPrintable(QString::number(id)));
            QVERIFY(!button->icon().isNull());
            QCOMPARE(button->toolTip(), QString::fromUtf8(tip));
            QCOMPARE(StatusTextFor(button), QString::fromUtf8(tip));
        }
        QCOMPARE(control<QLabel>(window.get(), 2141)->text(), QStringLiteral(" Version 1.0.0"));
        for (int id : {2134, 2142, 2024})
            QVERIFY(control(window.get(), id));
        QCOMPARE(StatusTextFor(control(window.get(), 2141)), QString());  // no row for it
        QCOMPARE(StatusTextFor(window->indexPage()), QString());           // inside 2350: no row
        // Action 16 is the about command, also triggered in the about-box test.
        QCOMPARE(control<QAction>(window.get(), 16)->text(), QStringLiteral("About Lumeta Image Viewer Utility..."));
    }

    void foldersAreCreatedUnderTheHomeFolder()
    {
        auto window = makeWindow();
        // Constructing the window creates Prefs/Cache and Prefs/ImageCorrectJob under the HomePath
        // folder written in init.
        QVERIFY(QFileInfo(home_ + "Prefs/Cache").isDir());
        QVERIFY(QFileInfo(home_ + "Prefs/ImageCorrectJob").isDir());
    }

    void timerEnablesButtons()
    {
        auto window = makeWindow();
        // The timer named 1 runs every 198 ms and is already active straight after construction.
        auto* timer = window->findChild<QTimer*>(QStringLiteral("1"));
        QVERIFY(timer);
        QCOMPARE(timer->interval(), 198);
        QVERIFY(timer->isActive());
        // Disabling the buttons first shows that the timer, not construction, sets their state.
        for (int id : {2295, 2138, 2415, 2266, 2264})
            control(window.get(), id)->setEnabled(false);
        window->show();
        // QTRY waits through timer ticks; load folder and help come back on, while save, info and
        // size stay off, matching ComputeMainButtonStates for zero selected.
        QTRY_VERIFY(control(window.get(), 2295)->isEnabled());
        QVERIFY(control(window.get(), 2138)->isEnabled());
        // Nothing is selected in the index.
        QVERIFY(!control(window.get(), 2415)->isEnabled());
        QVERIFY(!control(window.get(), 2266)->isEnabled());
        QVERIFY(!control(window.get(), 2264)->isEnabled());
    }

    void statusLineShowsTheTooltipUnderTheMouse()
    {
        auto window = makeWindow();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        auto* status = control<QLabel>(window.get(), 2134);
        auto* button = control<QToolButton>(window.get(), 2245);
        // Moving the real cursor over a button puts its tooltip into status label 2134; over the
        // version label, which has no status row, the text is cleared.
        QCursor::setPos(button->mapToGlobal(button->rect().center()));
        QTRY_COMPARE(status->text(), QStringLiteral("Open Preferences dialog box."));
        auto* version = control<QLabel>(window.get(), 2141);
        QCursor::setPos(version->mapToGlobal(version->rect().center()));
        QTRY_COMPARE(status->text(), QString());
    }

    void acceleratorsSendTheirCommands()
    {
        auto window = makeWindow();
        window->show();
        // The window must be active for key clicks to reach its shortcuts.
        QApplication::setActiveWindow(window.get());
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QSignalSpy spy(window.get(), &CQX5180Dlg::commandIssued);
        const struct {
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
            int command;
        } keys[] = {
            {Qt::Key_0, Qt::ControlModifier, 32774},
            {Qt::Key_0, Qt::ControlModifier | Qt::KeypadModifier, 32774},
            {Qt::Key_1, Qt::ControlModifier, 32773},
            {Qt::Key_1, Qt::ControlModifier | Qt::KeypadModifier, 32773},
            {Qt::Key_2, Qt::ControlModifier, 32772},
            {Qt::Key_2, Qt::ControlModifier | Qt::KeypadModifier, 32772},
            {Qt::Key_3, Qt::ControlModifier, 32771},
            {Qt::Key_3, Qt::ControlModifier | Qt::KeypadModifier, 32771},
            {Qt::Key_A, Qt::ControlModifier, 32795},
            {Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier, 32796},
            {Qt::Key_H, Qt::ControlModifier | Qt::ShiftModifier, 32794},
            {Qt::Key_I, Qt::ControlModifier | Qt::ShiftModifier, 32786},
            {Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier, 32790},
            {Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier, 32777},
            {Qt::Key_Delete, Qt::NoModifier, 32782},
        };
        for (const auto& k : keys) {
            spy.clear();
            QTest::keyClick(window.get(), k.key, k.modifiers);
            // Exactly one signal per key rules out a shortcut firing twice.
            QCOMPARE(spy.count(), 1);
            QCOMPARE(spy.at(0).at(0).toInt(), k.command);
        }
    }

    void returnAndEscapeDoNothing()
    {
        auto window = makeWindow();
        window->show();
        QApplication::setActiveWindow(window.get());
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QSignalSpy spy(window.get(), &CQX5180Dlg::commandIssued);
        QSignalSpy finished(window.get(), &QDialog::finished);
        auto* button = control<QToolButton>(window.get(), 2245);
        // Keys go both to the dialog and to a focused button, because a QDialog normally treats
        // Return as its default button and Escape as reject.
        for (QWidget* target : {static_cast<QWidget*>(window.get()), static_cast<QWidget*>(button)}) {
            target->setFocus();
            for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape})
                QTest::keyClick(target, key);
        }
        // The window stays open, never emits finished and issues no commands.
        QVERIFY(window->isVisible());
        QCOMPARE(finished.count(), 0);
        QCOMPARE(spy.count(), 0);
    }

    void placementDefaultsToSixTwentyByFourSixty_data()
    {
        QTest::addColumn<bool>("store");
        QTest::addColumn<QRect>("stored");
        // Three cases fall back to the default: nothing stored, a rectangle far off every screen,
        // and one with zero width.
        QTest::newRow("none stored") << false << QRect();
        QTest::newRow("off screen") << true << QRect(5000, 5000, 700, 500);
        QTest::newRow("no size") << true << QRect(10, 10, 0, 300);
    }

    void placementDefaultsToSixTwentyByFourSixty()
    {
        QFETCH(bool, store);
        QFETCH(QRect, stored);
        // SettingsRect holds right and bottom as exclusive edges, hence left + width and top +
        // height.
        if (store)
            shell::WriteSettingRect(kSettings, kInitialFrame,
                                    {stored.left(), stored.top(), stored.left() + stored.width(),
                                     stored.top() + stored.height()});
        auto window = makeWindow();
        // In each case the window is 620 by 460 and not maximised.
        QCOMPARE(window->size(), QSize(620, 460));
        QVERIFY(!(window->windowState() & Qt::WindowMaximized));
    }

    void placementIsRestoredAndSaved()
    {
        // Stored {40, 30, 540, 430} becomes a 500 by 400 geometry at 40, 30.
        shell::WriteSettingRect(kSettings, kInitialFrame, {40, 30, 540, 430});
        auto window = makeWindow();
        QCOMPARE(window->geometry(), QRect(40, 30, 500, 400));
        window->show();
        window->move(60, 50);
        // Closing writes the current rectangle back and stores 0 as the maximised flag.
        QVERIFY(window->close());
        shell::SettingsRect saved;
        QVERIFY(shell::ReadSettingRect(kSettings, kInitialFrame, saved));
        // QRect's bottom-right corner is inclusive, hence the minus one against the stored
        // exclusive edges.
        QCOMPARE(QRect(QPoint(saved.left, saved.top), QPoint(saved.right - 1, saved.bottom - 1)), window->geometry());
        QCOMPARE(shell::ReadSettingDword(kSettings, kWindowMaximized, 9), 0u);
    }

    void maximisedWindowStoresItsNormalRectangle()
    {
        shell::WriteSettingRect(kSettings, kInitialFrame, {40, 30, 540, 430});
        {
            auto window = makeWindow();
            window->show();
            // A maximised window must save the normal rectangle it had before maximising, together
            // with flag 1.
            window->showMaximized();
            QTRY_VERIFY(window->isMaximized());
            QVERIFY(window->close());
        }
        shell::SettingsRect saved;
        QVERIFY(shell::ReadSettingRect(kSettings, kInitialFrame, saved));
        QCOMPARE(saved, (shell::SettingsRect{40, 30, 540, 430}));
        QCOMPARE(shell::ReadSettingDword(kSettings, kWindowMaximized, 0), 1u);

        auto again = makeWindow();
        // A new window reads flag 1 and starts maximised.
        QVERIFY(again->windowState() & Qt::WindowMaximized);
    }

    void preferencesAreReadAtStartAndWrittenAtDestruction()
    {
        // CM is stored as a DWORD and CMProfile as a string, the types the preferences reader
        // accepts.
        shell::WriteSettingDword(shell::kPreferenceSection, "CM", 1);
        shell::WriteSettingString(shell::kPreferenceSection, "CMProfile", "/p/mon.icc");
        {
            auto window = makeWindow();
            QCOMPARE(shell::ThePreferences().colour.cm, 1u);
            QCOMPARE(shell::ThePreferences().colour.cmProfile, std::string("/p/mon.icc"));
            // A change to the global preferences is written only when the window is destroyed, as
            // the reads before and after the scope show.
            shell::ThePreferences().PreviewSize = 3;
            QCOMPARE(shell::ReadSettingDword(shell::kPreferenceSection, "PreviewSize", 0), 0u);
        }
        QCOMPARE(shell::ReadSettingDword(shell::kPreferenceSection, "PreviewSize", 0), 3u);
        // Values read at start are written back at destruction too.
        QCOMPARE(shell::ReadSettingDword(shell::kPreferenceSection, "CM", 0), 1u);
    }

    void helpOpensTheManualInTheHomeFolder()
    {
        auto window = makeWindow();
        QList<QUrl> opened;
        // SetUrlOpener returns the previous opener so it can be restored at the end; the
        // replacement records URLs instead of opening them.
        const auto previous = CQX5180Dlg::SetUrlOpener([&](const QUrl& url) {
            opened.append(url);
            return true;
        });
        MessageRecorder messages;
        window->onCommand(2138);  // no manual there yet
        QVERIFY(opened.isEmpty());
        // Without help/index.html under the home folder the command shows message row 9033 and
        // opens nothing.
        QCOMPARE(messages.rows, std::vector<int>{9033});

        QDir(home_).mkpath("help");
        QFile page(home_ + "help/index.html");
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.close();
        window->onCommand(2138);
        QCOMPARE(opened.size(), 1);
        // The manual is opened as a local-file URL.
        QCOMPARE(opened[0], QUrl::fromLocalFile(home_ + "help/index.html"));
        CQX5180Dlg::SetUrlOpener(previous);
    }

    void aboutBoxClosesOnAClick()
    {
        auto window = makeWindow();
        window->show();
        QElapsedTimer elapsed;
        elapsed.start();
        whenModalShows([](QWidget* about) {
            // The about box carries object name 3000, and one click closes it.
            QCOMPARE(about->objectName(), QStringLiteral("3000"));
            QTest::mouseClick(about, Qt::LeftButton);
        });
        window->onCommand(16);  // returns once the box has closed
        // Returning well before the 5000 ms minimum shows that a click skips the wait.
        QVERIFY(elapsed.elapsed() < 4000);
    }

    void mirrorChangeOnOkTurnsTheIndex()
    {
        auto window = makeWindow();
        window->show();
        whenModalShows([](QWidget* dialog) {
            QVERIFY(qobject_cast<CPreferenceDlg*>(dialog));
            // Ticking 2201 and clicking OK (button 1) sets MirrorVert and queues one half turn of
            // the index.
            control<QCheckBox>(dialog, 2201)->setChecked(true);
            QTest::mouseClick(control<QPushButton>(dialog, 1), Qt::LeftButton);
        });
        window->onCommand(2245);
        QCOMPARE(shell::ThePreferences().MirrorVert, 1u);
        QCOMPARE(window->indexPage()->pendingHalfTurns(), 1);

        whenModalShows([](QWidget* dialog) { QTest::mouseClick(control<QPushButton>(dialog, 1), Qt::LeftButton); });
        window->onCommand(2245);  // OK without a change
        // A second OK with mirror already on leaves the count at 1, so only a change of the
        // setting turns the index.
        QCOMPARE(window->indexPage()->pendingHalfTurns(), 1);
    }
};

class SplashTest : public QObject {
    Q_OBJECT
private slots:
    void closingOtherwiseWaitsForTheMinimum()
    {
        CSplashDlg box(400);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        // Escape and close() do not hide the box before its 400 ms minimum has passed; the box
        // then hides on its own within the timeout.
        QTest::keyClick(&box, Qt::Key_Escape);
        QVERIFY(box.isVisible());
        box.close();
        QVERIFY(box.isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!box.isVisible(), 3000);
    }

    void clickClosesAtOnce()
    {
        CSplashDlg box(60000);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        // A click hides the box at once, even with a 60 s minimum, and marks it as clicked.
        QTest::mouseClick(&box, Qt::LeftButton);
        QVERIFY(!box.isVisible());
        QVERIFY(box.clicked());
    }

    void splashFinishWaitsOutItsMinimum()
    {
        CSplashDlg splash(300);
        QElapsedTimer elapsed;
        elapsed.start();
        // finishSplash returns only after the 300 ms minimum has passed since showSplash; checking
        // 290 leaves room for timer granularity.
        splash.showSplash();
        splash.finishSplash();
        QVERIFY(elapsed.elapsed() >= 290);
        QVERIFY(!splash.isVisible());
    }
};

REGISTER_WIDGET_TEST(MainWindowTest);
REGISTER_WIDGET_TEST(SplashTest);

#include "main_window_test.moc"
