/*
 * Builds and runs the program's main window: a row of command buttons, a tab control holding the
 * index, correction and sharpness pages, and a status line. Construction shows a splash, then
 * reads preferences, makes the home folders, builds the controls, restores the saved placement and
 * refreshes the pages, in that order. Buttons, keyboard accelerators and the About action all end
 * in onCommand, which handles window commands itself and passes the rest to the pages. A timer
 * keeps button states and status text current, and closing saves the placement and asks the pages
 * whether the window may close.
 */
#include "cqx5180_dlg.h"

#include "artwork.h"
#include "cqx_correct_page.h"
#include "cqx_index_page.h"
#include "cqx_sharp_page.h"
#include "file_filter.h"
#include "home_path.h"
#include "main_button_states.h"
#include "message_box.h"
#include "preference_dlg.h"
#include "preferences.h"
#include "settings.h"
#include "splash_dlg.h"
#include "status_text.h"
#include "string_table.h"
#include "version_text.h"
#include "window_placement.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <utility>

namespace {

// Rows 5, 6 and 29 key values in the settings section; the other rows are read from the string
// table as text or messages.
constexpr int kScanFolderRow = 5;
constexpr int kInitialFrameRow = 6;
constexpr int kWindowMaximizedRow = 29;
constexpr int kAboutRow = 200;
constexpr int kJobFolderRow = 9014;
constexpr int kFileOpenFailedRow = 9033;
constexpr int kOpenFilterRow = 9197;
// Period of onTimer, which updates the buttons and the status text.
constexpr int kTimerPeriodMs = 198;
// Size used when no saved rectangle can be restored.
constexpr QSize kDefaultSize(620, 460);

// The live main window. The constructor sets it, and the destructor clears it only if it still
// points at that window, so an older window's destruction cannot clear a newer one.
CQX5180Dlg* s_instance = nullptr;

QString rowText(int row)
{
    return QString::fromStdString(resources::LoadString(row));
}

// The opener lives in a function-local static so SetUrlOpener can replace it. It starts as the
// desktop's default handler for the URL.
CQX5180Dlg::UrlOpener& urlOpener()
{
    static CQX5180Dlg::UrlOpener opener = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    return opener;
}

// One accelerator: each key sequence in keys triggers the command ID.
struct Accelerator {
    QList<QKeySequence> keys;
    int command;
};

QList<Accelerator> acceleratorTable()
{
    // Ctrl with a digit on the main row, or on the keypad. The keypad modifier makes the second a
    // distinct sequence, so both are listed.
    const auto ctrlDigit = [](Qt::Key digit) {
        return QList<QKeySequence>{QKeySequence(Qt::CTRL | digit), QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, digit))};
    };
    return {
        {ctrlDigit(Qt::Key_0), 32774},
        {ctrlDigit(Qt::Key_1), 32773},
        {ctrlDigit(Qt::Key_2), 32772},
        {ctrlDigit(Qt::Key_3), 32771},
        {{QKeySequence(Qt::CTRL | Qt::Key_A)}, kCmdSelectAll},
        {{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A)}, kCmdSelectNone},
        {{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_H)}, 32794},
        {{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_I)}, 32786},
        {{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L)}, 32790},
        {{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R)}, kCmdIndexOnly},
        {{QKeySequence(Qt::Key_Delete)}, kCmdDelete},
    };
}

// True only for presses of Return, Enter and Escape. eventFilter drops these, so QDialog never
// sees them as accept or reject keys.
bool isSwallowedKey(const QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape;
}

} // namespace

// Qt::Window makes the dialog a separate top-level window even when it has a parent.
CQX5180Dlg::CQX5180Dlg(shell::ImageFileList& files, const ShellOptions& options, QWidget* parent)
    : QDialog(parent, Qt::Window), files_(files), options_(options)
{
    s_instance = this;
    // Object names carry numeric IDs, and findChild looks controls up by them; onTimer and
    // contextMenuEvent depend on this.
    setObjectName(QStringLiteral("3038"));
    setWindowTitle(QStringLiteral("Lumeta Image Viewer Utility"));
    setMinimumSize(200, 200);
    buildAccelerators();
    initialise();
}

CQX5180Dlg::~CQX5180Dlg()
{
    // Stops filtering application events, then saves preferences, which the Preferences dialog may
    // have changed during the session.
    qApp->removeEventFilter(this);
    shell::ThePreferences().write();
    if (s_instance == this)
        s_instance = nullptr;
}

CQX5180Dlg* CQX5180Dlg::Instance()
{
    return s_instance;
}

CQX5180Dlg::UrlOpener CQX5180Dlg::SetUrlOpener(UrlOpener opener)
{
    // Returns the old opener so a test can put it back afterwards.
    return std::exchange(urlOpener(), std::move(opener));
}

void CQX5180Dlg::initialise()
{
    // processEvents lets the splash paint before the work below. initialised_ is set last, so
    // comeForward ignores requests until the window is complete.
    CSplashDlg splash(options_.splashMinimumMs);
    splash.showSplash();
    QApplication::processEvents();

    shell::ThePreferences().read();
    prepareFolders();
    buildControls();
    restorePlacement();
    indexPage_->rebuild();
    correctPage_->refresh();

    // Every key press passes here first: Return and Escape never reach the window.
    qApp->installEventFilter(this);

    splash.finishSplash();
    initialised_ = true;
}

void CQX5180Dlg::prepareFolders()
{
    // Creates Prefs/Cache, and the job folder named by a string-table row, under the home path;
    // mkpath also makes any missing parents.
    const QDir home(QString::fromStdString(shell::GetHomePath()));
    home.mkpath(QStringLiteral("Prefs/Cache"));
    home.mkpath(rowText(kJobFolderRow));
}

void CQX5180Dlg::buildControls()
{
    setWindowIcon(resources::ProgramIcon());

    auto* commandRow = new QHBoxLayout;
    // Each button is named by its command ID, which onTimer uses to find it again. Its tooltip is
    // the string-table row with that same ID, and a click sends the ID to onCommand.
    const auto addButton = [&](int id) {
        auto* button = new QToolButton(this);
        button->setObjectName(QString::number(id));
        button->setToolTip(rowText(id));
        button->setIcon(resources::ButtonIcon(id));
        button->setIconSize(QSize(32, 32));
        button->setAutoRaise(true);
        connect(button, &QToolButton::clicked, this, [this, id] { onCommand(id); });
        commandRow->addWidget(button);
    };
    for (int id : {kCmdLoadFolder, kCmdLoadImage, kCmdImageSize, kCmdSave, kCmdImageInfo})
        addButton(id);
    // The stretch pushes Preferences and Help to the right end of the row.
    commandRow->addStretch(1);
    for (int id : {kCmdPreferences, kCmdHelp})
        addButton(id);

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("2350"));
    indexPage_ = new CQXIndexPage(tabs_);
    correctPage_ = new CQXCorrectPage(tabs_);
    sharpPage_ = new CQXSharpPage(tabs_);
    // Tab order 0, 1, 2 must match the pages array in onTabChanged and the tab check for ImageSize
    // in onCommand.
    tabs_->addTab(indexPage_, rowText(9106));
    tabs_->addTab(correctPage_, rowText(9015));
    tabs_->addTab(sharpPage_, rowText(9114));
    connect(tabs_, &QTabWidget::currentChanged, this, &CQX5180Dlg::onTabChanged);

    auto* rule = new QFrame(this);
    rule->setObjectName(QStringLiteral("2142"));
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);

    auto* mark = new QLabel(this);
    mark->setObjectName(QStringLiteral("2024"));
    mark->setPixmap(resources::ProgramIcon().pixmap(16, 16));
    statusText_ = new QLabel(this);
    statusText_->setObjectName(QStringLiteral("2134"));
    auto* about = new QToolButton(this);
    about->setObjectName(QStringLiteral("aboutButton"));
    about->setToolTip(rowText(kAboutRow));
    about->setIcon(resources::ButtonIcon(kCmdAbout));
    about->setAutoRaise(true);
    connect(about, &QToolButton::clicked, this, [this] { onCommand(kCmdAbout); });
    auto* version = new QLabel(VersionText(), this);
    version->setObjectName(QStringLiteral("2141"));

    auto* statusRow = new QHBoxLayout;
    statusRow->addWidget(mark);
    statusRow->addWidget(statusText_, 1);
    statusRow->addWidget(about);
    statusRow->addWidget(version);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(commandRow);
    layout->addWidget(tabs_, 1);
    layout->addWidget(rule);
    layout->addLayout(statusRow);

    // The About command stands where a system menu would have it: on the window's menu.
    auto* aboutAction = new QAction(rowText(kAboutRow), this);
    // Named by the About command ID so contextMenuEvent can find it. It is not added to the
    // window, so it appears only in that menu.
    aboutAction->setObjectName(QString::number(kCmdAbout));
    connect(aboutAction, &QAction::triggered, this, [this] { onCommand(kCmdAbout); });

    timer_ = new QTimer(this);
    timer_->setObjectName(QStringLiteral("1"));
    connect(timer_, &QTimer::timeout, this, &CQX5180Dlg::onTimer);
    // The timer is a child of the window, so it stops when the window is destroyed.
    timer_->start(kTimerPeriodMs);
}

// Each action is named by its command ID and added to the window with WindowShortcut context, so
// its keys work while any widget of this window has focus.
void CQX5180Dlg::buildAccelerators()
{
    for (const Accelerator& accelerator : acceleratorTable()) {
        auto* action = new QAction(this);
        action->setObjectName(QString::number(accelerator.command));
        action->setShortcuts(accelerator.keys);
        action->setShortcutContext(Qt::WindowShortcut);
        const int command = accelerator.command;
        connect(action, &QAction::triggered, this, [this, command] { onCommand(command); });
        addAction(action);
    }
}

void CQX5180Dlg::restorePlacement()
{
    // Falls back to the default size when no saved rectangle passes the restore rules. A saved
    // maximised flag is then applied on top of the restored or default size.
    if (!shell::RestoreWindowRect(this, shell::kSettingsSection, kInitialFrameRow, shell::Restore::MoveAndSize))
        resize(kDefaultSize);
    if (shell::ReadSettingDword(shell::kSettingsSection, kWindowMaximizedRow, 0) != 0)
        setWindowState(windowState() | Qt::WindowMaximized);
}

void CQX5180Dlg::savePlacement()
{
    // Saves the rectangle and the maximised flag separately, matching the two reads in
    // restorePlacement.
    shell::SaveWindowRect(this, shell::kSettingsSection, kInitialFrameRow);
    shell::WriteSettingDword(shell::kSettingsSection, kWindowMaximizedRow, isMaximized() ? 1 : 0);
}

void CQX5180Dlg::onTimer()
{
    // ComputeMainButtonStates decides, from visibility and the index selection count, whether to
    // touch anything; when apply is false, the status text is also left as it is.
    const shell::MainButtonUpdate update = shell::ComputeMainButtonStates(isVisible(), indexPage_->selectionCount());
    if (!update.apply)
        return;
    const auto enable = [this](int id, bool on) {
        // Buttons are looked up by their command-ID names, and a missing one is skipped. The Load
        // Image, Preferences and About buttons are never changed here.
        if (auto* button = findChild<QToolButton*>(QString::number(id)))
            button->setEnabled(on);
    };
    enable(kCmdLoadFolder, update.states.loadFolder);
    enable(kCmdHelp, update.states.help);
    enable(kCmdSave, update.states.save);
    enable(kCmdImageInfo, update.states.imageInfo);
    enable(kCmdImageSize, update.states.imageSize);
    updateStatusText();
}

void CQX5180Dlg::updateStatusText()
{
    // Only widgets under the cursor that belong to this window change the text; anywhere else, the
    // last text stays.
    const QWidget* hovered = QApplication::widgetAt(QCursor::pos());
    if (!hovered || (hovered != this && !isAncestorOf(hovered)))
        return;
    const QString text = StatusTextFor(hovered);
    // Compared first, so an unchanged text is not set again on every tick.
    if (statusText_->text() != text)
        statusText_->setText(text);
}

// The index follows the tab order from buildControls, and anything outside 0 to 2, such as -1 when
// no tab is current, is ignored. The correction and sharpness pages are refreshed on entry, and
// every page gets focus.
void CQX5180Dlg::onTabChanged(int index)
{
    CQXPage* pages[] = {indexPage_, correctPage_, sharpPage_};
    if (index < 0 || index > 2)
        return;
    if (index > 0)
        pages[index]->refresh();
    pages[index]->setFocus();
}

bool CQX5180Dlg::routeToVisiblePages(int commandId)
{
    // Pages are asked in tab order, and only visible ones; the first page that takes the command
    // ends the search. False means no page took it.
    for (CQXPage* page : std::initializer_list<CQXPage*>{indexPage_, correctPage_, sharpPage_})
        if (page->isVisible() && page->handleCommand(commandId))
            return true;
    return false;
}

void CQX5180Dlg::onCommand(int commandId)
{
    // Emitted for every ID before handling, including IDs that nothing then takes.
    emit commandIssued(commandId);
    switch (commandId) {
    case kCmdAbout: showAbout(); return;
    case kCmdLoadFolder: loadFolder(); return;
    case kCmdLoadImage: loadImages(); return;
    case kCmdPreferences: showPreferences(); return;
    case kCmdHelp: openHelp(); return;
    case kCmdImageSize:
        // On the index tab (0) ImageSize goes to the index page; on any other tab it goes to the
        // correction page.
        if (tabs_->currentIndex() == 0)
            indexPage_->handleCommand(commandId);
        else
            correctPage_->handleCommand(commandId);
        return;
    case kCmdSave:
    case kCmdImageInfo: indexPage_->handleCommand(commandId); return;
    case kCmdReloadIndex: indexPage_->rebuild(); return;
    case kCmdReloadPreview: return;
    case kCmdFrameChanged:
    case kCmdRefreshPages:
        indexPage_->handleCommand(commandId);
        correctPage_->handleCommand(commandId);
        return;
    case kCmdCheckOut: correctPage_->handleCommand(commandId); return;
    case kCmdIndexOnly:
        // Taken only while the index page is showing; otherwise it is dropped.
        if (indexPage_->isVisible())
            indexPage_->handleCommand(commandId);
        return;
    default: routeToVisiblePages(commandId); return;
    }
}

void CQX5180Dlg::comeForward()
{
    // Logged before the initialised_ check, so every request is recorded. The two-start test waits
    // for this text.
    qInfo("orvane: another start brought this window forward");
    if (!initialised_)
        return;  // still starting: the window comes up in front anyway
    // Clearing only the minimised bit keeps a maximised state. show, raise and activateWindow then
    // bring the window up and ask for focus.
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void CQX5180Dlg::closeEvent(QCloseEvent* event)
{
    // Placement is saved even when a page then refuses and the close is cancelled.
    savePlacement();
    // The index page is asked before the correction page; the sharpness page is not asked.
    if (!indexPage_->canClose() || !correctPage_->canClose()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void CQX5180Dlg::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    // The menu holds only the About action, found by its command-ID name.
    menu.addAction(findChild<QAction*>(QString::number(kCmdAbout)));
    menu.exec(event->globalPos());
}

bool CQX5180Dlg::eventFilter(QObject* watched, QEvent* event)
{
    // Swallows the keys only for widgets whose window is this one. Dialogs opened over it, such as
    // Preferences, are their own windows and still receive them.
    if (isSwallowedKey(event) && watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == this)
        return true;
    return QDialog::eventFilter(watched, event);
}

void CQX5180Dlg::showAbout()
{
    // Reuses the splash dialog, shown modally over this window with the About minimum time.
    CSplashDlg about(options_.aboutMinimumMs, this);
    about.exec();
}

void CQX5180Dlg::showPreferences()
{
    shell::Preferences& preferences = shell::ThePreferences();
    // Remembers MirrorVert. Only an OK that changes it turns every index frame a half turn and
    // refreshes the index and correction pages.
    const uint32_t mirrorBefore = preferences.MirrorVert;
    CPreferenceDlg dialog(preferences, this);
    if (dialog.exec() != QDialog::Accepted || preferences.MirrorVert == mirrorBefore)
        return;
    indexPage_->rotateAllFramesHalfTurn();
    indexPage_->refresh();
    correctPage_->refresh();
}

void CQX5180Dlg::openHelp()
{
    const QString page = QString::fromStdString(shell::GetHomePath()) + QStringLiteral("help/index.html");
    // The help page must exist as a file and the opener must report success; otherwise the message
    // for the open-failed row is shown.
    if (!QFileInfo(page).isFile() || !urlOpener()(QUrl::fromLocalFile(page)))
        resources::ShowMessage(kFileOpenFailedRow);
}

void CQX5180Dlg::loadFolder()
{
    // Stands in for the "Select Folder" dialog until folder selection arrives.
    const QString start = files_.folder.empty() ? QString::fromStdString(shell::GetHomePath())
                                                : QString::fromStdString(files_.folder);
    const QString folder = QFileDialog::getExistingDirectory(this, rowText(kCmdLoadFolder), start);
    // An empty result means the user cancelled. A chosen folder is stored both in the file list
    // and in the scan-folder settings row.
    if (folder.isEmpty())
        return;
    files_.folder = folder.toStdString();
    shell::WriteSettingString(shell::kSettingsSection, kScanFolderRow, files_.folder);
}

void CQX5180Dlg::loadImages()
{
    // The string table's filter row is turned into Qt name filters. The dialog starts in the
    // current folder, or in the home path when there is none.
    const QString filter = QString::fromStdString(resources::QtNameFilters(resources::LoadString(kOpenFilterRow)));
    const QString start = files_.folder.empty() ? QString::fromStdString(shell::GetHomePath())
                                                : QString::fromStdString(files_.folder);
    const QStringList chosen = QFileDialog::getOpenFileNames(this, rowText(kCmdLoadImage), start, filter);
    if (chosen.isEmpty())
        return;
    // A new choice replaces the whole selection; cancelling keeps the old one.
    files_.selectedPaths.clear();
    for (const QString& path : chosen)
        files_.selectedPaths.push_back(path.toStdString());
}
