/*
 * A frameless dialog shows the splash bitmap with the version text and stays up for a minimum time
 * counted from its first show. showEvent starts the clock and remainingMs measures against it. A
 * click closes it at once, finishSplash waits out the rest and then closes, and the done override
 * defers any other close with a timer.
 */
#include "splash_dlg.h"

#include "artwork.h"
#include "version_text.h"

#include <QEventLoop>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>
#include <QVBoxLayout>

CSplashDlg::CSplashDlg(int minimumMs, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), minimumMs_(minimumMs)
{
    // The numeric object name makes ControlId and StatusTextFor treat the whole dialog as control
    // 3000.
    setObjectName(QStringLiteral("3000"));
    setWindowTitle(QStringLiteral("Lumeta Image Viewer Utility"));
    auto* picture = new QLabel(this);
    picture->setPixmap(resources::SplashBitmap(VersionText()));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(picture);
    setFixedSize(sizeHint());
    // Clicks pass through the picture to the dialog, so mousePressEvent receives them.
    picture->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CSplashDlg::showSplash()
{
    show();
    raise();
}

int CSplashDlg::remainingMs() const
{
    if (!shown_.isValid())
        return minimumMs_;
    // Example: a 2000 ms minimum, shown 1500 ms ago, leaves 500; never below 0.
    return std::max<qint64>(0, minimumMs_ - shown_.elapsed());
}

void CSplashDlg::waitOutMinimum()
{
    // Events keep flowing, so a click can still end the wait early.
    while (!clicked_ && remainingMs() > 0) {
        QEventLoop loop;
        // Slices of at most 50 ms let a click end the wait soon after it happens.
        QTimer::singleShot(std::min(remainingMs(), 50), &loop, &QEventLoop::quit);
        loop.exec();
    }
}

void CSplashDlg::finishSplash()
{
    waitOutMinimum();
    finishing_ = true;
    QDialog::done(Accepted);
}

void CSplashDlg::done(int result)
{
    // Closed another way than by a click (Escape, window close): the box stays until its
    // minimum time is over, then goes.
    if (clicked_ || finishing_ || remainingMs() == 0) {
        QDialog::done(result);
        return;
    }
    // Repeated closes while waiting schedule only one timer.
    if (closeScheduled_)
        return;
    closeScheduled_ = true;
    // The timer calls the base done directly, so it closes regardless of the checks above.
    QTimer::singleShot(remainingMs(), this, [this, result] { QDialog::done(result); });
}

void CSplashDlg::mousePressEvent(QMouseEvent* event)
{
    clicked_ = true;
    event->accept();
    QDialog::done(Accepted);
}

void CSplashDlg::showEvent(QShowEvent* event)
{
    if (!shown_.isValid())
        shown_.start();
    QDialog::showEvent(event);
}
