#pragma once
#include "jpeg/image_information.h"

#include <QDialog>
#include <QString>
#include <array>

class QLabel;

// Dialog 2082, "Image Information": the recording data of one file, twelve rows of a
// caption and its text. Rows whose tag is missing, or every row when the file has no
// readable Exif, stay empty.
class CImageInfoDlg : public QDialog {
    Q_OBJECT
public:
    explicit CImageInfoDlg(const QString& path, QWidget* parent = nullptr,
                           const ExifTextFormatter& formatter = rawforgeExifTextFormatter());

    bool hasInformation() const { return hasInformation_; }
    // The text shown in a row (ImageInformationRow order).
    QString rowText(int row) const;

private:
    std::array<QLabel*, InfoRowCount> values_{};
    bool hasInformation_ = false;
};
