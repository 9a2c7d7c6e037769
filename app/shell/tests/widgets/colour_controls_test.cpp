/*
 * Widget test for the IndexOnly variant of ColourMatchingControls. It finds controls by numeric
 * object name and switches the list to entry 9. It then checks that the load button and path field
 * become enabled and that confirmOk refuses an empty path with message row 9119. Finally, turning
 * the matching check box off lets confirmation pass.
 */
#include "colour_matching_controls.h"
#include "message_recorder.h"
#include "widget_tests.h"

#include <QCheckBox>
#include <QComboBox>
#include <QtTest>

// The variant the "Select Folder" dialog and the file-open panel use: no separate profile
// switch, list index 9 selects the profile.
class ColourControlsTest : public QObject {
    Q_OBJECT
private slots:
    void indexNineSelectsTheProfile()
    {
        // Matching starts on with list entry 2 and no profile; choice() later shows that picking
        // index 9 sets the second field to 1 and the third to 9.
        colour::ColourMatchingControls controls({1, 0, 2, ""}, colour::ColourMatchingControls::Variant::IndexOnly);
        // This variant has no profile switch, so control 2361 must not exist.
        QVERIFY(!controls.findChild<QWidget*>("2361"));
        auto* list = controls.findChild<QComboBox*>("2053");
        auto* load = controls.findChild<QWidget*>("2218");
        QVERIFY(list->isEnabled());
        QVERIFY(!load->isEnabled());

        list->setCurrentIndex(9);
        QVERIFY(load->isEnabled());
        QVERIFY(controls.findChild<QWidget*>("2148")->isEnabled());
        MessageRecorder messages;
        // With an empty profile path confirmOk returns false and reports message row 9119 exactly
        // once.
        QVERIFY(!controls.confirmOk());
        QCOMPARE(messages.rows, std::vector<int>{9119});
        QCOMPARE(controls.choice().settings(), (colour::ColourMatchingSettings{1, 1, 9, ""}));

        // Unticking 2047 disables both the list and the load button, and with matching off the
        // empty path no longer blocks confirmation.
        controls.findChild<QCheckBox*>("2047")->click();
        QVERIFY(!list->isEnabled() && !load->isEnabled());
        QVERIFY(controls.confirmOk());
    }
};

REGISTER_WIDGET_TEST(ColourControlsTest);

#include "colour_controls_test.moc"
