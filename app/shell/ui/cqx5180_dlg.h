#pragma once
#include "image_file_list.h"

#include <QDialog>

#include <functional>

class CQXCorrectPage;
class CQXIndexPage;
class CQXSharpPage;
class QLabel;
class QTabWidget;
class QTimer;
class QUrl;

// Durations and start values the program can be given (tests shorten the waits).
struct ShellOptions {
    int splashMinimumMs = 2500;
    int aboutMinimumMs = 25000;
};

// Command IDs the main window handles or routes.
enum MainCommand {
    kCmdAbout = 16,
    kCmdLoadFolder = 2295,
    kCmdLoadImage = 2294,
    kCmdImageSize = 2264,
    kCmdSave = 2415,
    kCmdImageInfo = 2266,
    kCmdPreferences = 2245,
    kCmdHelp = 2138,
    kCmdRefreshPages = 32775,
    kCmdCheckOut = 32776,
    kCmdIndexOnly = 32777,
    kCmdDelete = 32782,
    kCmdFrameChanged = 32787,
    kCmdReloadIndex = 32792,
    kCmdReloadPreview = 32793,
    kCmdSelectAll = 32795,
    kCmdSelectNone = 32796,
};

// The main window: command buttons, the tab control with the three pages, the status line,
// the accelerators and the 198 ms timer that keeps buttons and status text current.
class CQX5180Dlg : public QDialog {
    Q_OBJECT
public:
    CQX5180Dlg(shell::ImageFileList& files, const ShellOptions& options, QWidget* parent = nullptr);
    ~CQX5180Dlg() override;

    // The one main window, through which other parts reach the pages.
    static CQX5180Dlg* Instance();

    CQXIndexPage* indexPage() const { return indexPage_; }
    CQXCorrectPage* correctPage() const { return correctPage_; }
    CQXSharpPage* sharpPage() const { return sharpPage_; }

    void onCommand(int commandId);

    // Another start asked this window to come forward.
    void comeForward();

    // Opens a URL in the user's browser; tests replace it. Returns the previous opener.
    using UrlOpener = std::function<bool(const QUrl&)>;
    static UrlOpener SetUrlOpener(UrlOpener opener);

signals:
    void commandIssued(int commandId);

protected:
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void initialise();
    void prepareFolders();
    void buildControls();
    void buildAccelerators();
    void restorePlacement();
    void savePlacement();
    void onTimer();
    void updateStatusText();
    void onTabChanged(int index);
    bool routeToVisiblePages(int commandId);
    void showAbout();
    void showPreferences();
    void openHelp();
    void loadFolder();
    void loadImages();

    shell::ImageFileList& files_;
    ShellOptions options_;
    QTabWidget* tabs_ = nullptr;
    CQXIndexPage* indexPage_ = nullptr;
    CQXCorrectPage* correctPage_ = nullptr;
    CQXSharpPage* sharpPage_ = nullptr;
    QLabel* statusText_ = nullptr;
    QTimer* timer_ = nullptr;
    bool initialised_ = false;
};
