#include "cqx5180_dlg.h"
#include "image_file_list.h"
#include "message_box_qt.h"
#include "rawforge.h"
#include "settings.h"
#include "single_instance.h"

#include <QApplication>
#include <QFileInfo>

namespace {

constexpr int kScanFolderRow = 5;

// "orvane [folder]": a folder given on the command line is where "Load all images in a
// folder." starts for this run; nothing is loaded and nothing is stored until the user
// chooses a folder there.
QString folderArgument(const QStringList& arguments)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QFileInfo info(arguments[i]);
        if (info.isDir())
            return info.absoluteFilePath();
    }
    return {};
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("orvane"));
    QApplication::setOrganizationName(QStringLiteral("Velmora"));

    SingleInstance instance;
    QObject::connect(&instance, &SingleInstance::comeForwardRequested, [] {
        if (CQX5180Dlg* window = CQX5180Dlg::Instance())
            window->comeForward();
    });
    if (!instance.acquire()) {
        // A second start shows nothing: it only brings the first window forward.
        instance.askFirstToComeForward();
        return 0;
    }

    shell::SetSettingsRoot();
    RawforgeInit();
    resources::InstallMessageBoxPresenter();

    shell::ImageFileList files;
    files.folder = shell::ReadSettingString(shell::kSettingsSection, kScanFolderRow);
    if (const QString folder = folderArgument(QApplication::arguments()); !folder.isEmpty())
        files.folder = folder.toStdString();

    CQX5180Dlg window(files, ShellOptions{});
    window.exec();
    return 0;
}
