#pragma once
#include <QObject>
#include <QString>

class QLocalServer;

// Admits one running copy per user. The first start holds an exclusive flock on a lock file
// named after "Velmora QX 5180 1.0.0" beside the settings file (the kernel drops it when the
// process dies) and listens on a local socket; a later start finds the lock taken, asks the
// first copy to come forward over that socket, and ends.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // lockFolder: where the lock file lives (the settings file's folder by default).
    explicit SingleInstance(const QString& lockFolder = QString(), QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when this process is the only instance (also when no lock can be made at all:
    // the program then runs unguarded rather than not at all). Waits up to 200 ms.
    bool acquire();

    // Tells the running instance to bring its window forward; false when it cannot be reached.
    bool askFirstToComeForward() const;

    QString lockFilePath() const { return lockPath_; }
    QString serverName() const;

signals:
    void comeForwardRequested();

private:
    void acceptConnection();

    QString lockPath_;
    int lockFd_ = -1;
    QLocalServer* server_ = nullptr;
};
