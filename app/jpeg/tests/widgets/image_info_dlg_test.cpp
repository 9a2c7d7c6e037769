/*
 * Tests the image information dialog on a TIFF built in code and on a JPEG without metadata. A
 * formatter stub gives rationals and shorts fixed text, so expectations do not depend on real
 * formatting. One QApplication, made on first use, is shared by every test.
 */
#include "image_info_dlg.h"
#include "support/tiff_structure.h"
#include "support/tool_fixtures.h"

#include <QApplication>
#include <QLabel>
#include <gtest/gtest.h>

namespace {

class FixedFormatter : public ExifTextFormatter {
public:
    // Returns "kind N", so a test sees which kind the dialog asked for.
    std::string rationalText(int32_t, int32_t, int kind) const override { return "kind " + std::to_string(kind); }
    std::string shortText(uint32_t value, int) const override { return std::to_string(value); }
};

QApplication& application()
{
    // Static because QApplication keeps references to argc and argv for its whole life.
    static int argc = 1;
    static char name[] = "jpeg_widget_tests";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    return app;
}

TEST(ImageInfoDialog, ShowsTheTwelveTextsOfAFile)
{
    application();
    using testing_tiff::Builder;
    Builder b(false);
    testing_tiff::Ifd first, exif;
    // Index 1 is the exif IFD, since indexes follow addIfd order.
    first.entries = {b.ascii(TagDateTime, "2026:06:14 10:42:07"), b.pointer(TagExifPointer, 1)};
    exif.entries = {b.rational(TagExposureTime, 1, 125), b.srational(TagExposureBias, -1, 3),
                    b.shortValue(TagIsoSpeed, 200)};
    b.addIfd(first);
    b.addIfd(exif);
    const auto path = fixtures::scratchDir() / "dialog.tif";
    fixtures::writeFile(path, b.build());

    CImageInfoDlg dialog(QString::fromStdString(path.string()), nullptr, FixedFormatter());
    EXPECT_EQ(dialog.objectName(), "2082");
    EXPECT_EQ(dialog.windowTitle(), "Image Information");
    EXPECT_TRUE(dialog.hasInformation());
    EXPECT_EQ(dialog.rowText(InfoDateTime), "2026/06/14 10:42:07");
    EXPECT_EQ(dialog.rowText(InfoExposureTime), "1/125Sec");
    EXPECT_EQ(dialog.rowText(InfoExposureBias), "kind 3");
    EXPECT_EQ(dialog.rowText(InfoIsoSpeed), "200");
    // No flash tag was written, so the row stays empty.
    EXPECT_EQ(dialog.rowText(InfoFlash), "");
    EXPECT_EQ(dialog.findChild<QLabel*>("row1")->text(), "1/125Sec");
    EXPECT_EQ(dialog.findChild<QLabel*>("fileName")->text(), "dialog.tif");
}

TEST(ImageInfoDialog, FileWithoutExifLeavesEveryRowEmpty)
{
    application();
    const auto path = fixtures::scratchDir() / "plain.jpg";
    // Only SOI and EOI, with no APP1 segment.
    fixtures::writeFile(path, {0xFF, 0xD8, 0xFF, 0xD9});
    CImageInfoDlg dialog(QString::fromStdString(path.string()), nullptr, FixedFormatter());
    EXPECT_FALSE(dialog.hasInformation());
    for (int row = 0; row < InfoRowCount; ++row)
        EXPECT_TRUE(dialog.rowText(row).isEmpty());
}

} // namespace
