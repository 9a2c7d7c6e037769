#pragma once
#include <QDialog>
#include <QElapsedTimer>

class QLabel;

// Dialog 3000: the program's bitmap, shown as the splash window at start-up and as the About
// box. It stays at least `minimumMs` from the moment it appeared unless the user clicks it.
class CSplashDlg : public QDialog {
    Q_OBJECT
public:
    CSplashDlg(int minimumMs, QWidget* parent = nullptr);

    // Splash use: show without waiting, and record when it became visible.
    void showSplash();

    // Splash use: close, first waiting out the minimum time unless the user clicked.
    void finishSplash();

    bool clicked() const { return clicked_; }
    int remainingMs() const;

    void done(int result) override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void waitOutMinimum();

    int minimumMs_;
    QElapsedTimer shown_;
    bool clicked_ = false;
    bool finishing_ = false;
    bool closeScheduled_ = false;
};
