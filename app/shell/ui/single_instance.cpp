/*
 * Keeps a second start of the program from running beside the first. acquire takes an exclusive,
 * non-blocking flock on a lock file beside the settings file. When it gets the lock, it listens on
 * a local socket whose name is derived from the lock path. A later start that cannot take the lock
 * calls askFirstToComeForward, which sends one short line over that socket; the holder's
 * acceptConnection reads it and emits comeForwardRequested. The destructor closes the server and
 * the descriptor, which drops the lock.
 */
#include "single_instance.h"

#include "settings_file.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The whole request, newline included; the reader compares one full line against it, so both sides
// must use exactly this value.
const QByteArray kComeForward = "come-forward\n";
// How long acquire keeps retrying a taken lock, in 10 ms steps, before it concludes that another
// instance holds it.
constexpr int kLockWaitMs = 200;

QString defaultLockFolder()
{
    return QFileInfo(QString::fromStdString(shell::SettingsFilePath())).absolutePath();
}

// The user's private runtime folder when there is one, otherwise the temporary folder.
QString socketFolder()
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    struct stat st {};
    // An unset, missing, non-directory or other user's XDG_RUNTIME_DIR all fall through to the
    // temporary folder.
    if (!runtime.isEmpty() && ::stat(runtime.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid())
        return QFile::decodeName(runtime);
    return QDir::tempPath();
}

} // namespace

SingleInstance::SingleInstance(const QString& lockFolder, QObject* parent) : QObject(parent)
{
    const QString folder = lockFolder.isEmpty() ? defaultLockFolder() : lockFolder;
    // An empty lockFolder means the settings file's folder; the file name is fixed, so every start
    // using the same folder contends for the same lock.
    lockPath_ = QDir(folder).absoluteFilePath(QStringLiteral("Velmora QX 5180 1.0.0.lock"));
}

SingleInstance::~SingleInstance()
{
    if (server_)
        server_->close();
    if (lockFd_ >= 0)
        ::close(lockFd_);  // releases the lock
}

QString SingleInstance::serverName() const
{
    // Socket paths are short; the name stands for the lock file, so one lock, one socket.
    const QByteArray hash = QCryptographicHash::hash(lockPath_.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    // Of the 64 hex digits of the hash only the first 16 are kept, and the user ID is added, so
    // two users with the same lock path still get different names.
    return QDir(socketFolder()).absoluteFilePath(QStringLiteral("orvane-%1-%2").arg(::getuid()).arg(QString::fromLatin1(hash)));
}

bool SingleInstance::acquire()
{
    QDir().mkpath(QFileInfo(lockPath_).absolutePath());
    // O_CLOEXEC keeps child processes from inheriting the descriptor, and with it the lock.
    lockFd_ = ::open(QFile::encodeName(lockPath_).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lockFd_ < 0) {
        qWarning("orvane: cannot make the lock file %s; running without the single-instance guard",
                 qPrintable(lockPath_));
        return true;
    }
    const QDeadlineTimer deadline(kLockWaitMs);
    while (::flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
        // A held lock and EINTR are retried until the deadline; any other error, or the deadline
        // passing, ends the attempt.
        if ((errno != EWOULDBLOCK && errno != EINTR) || deadline.hasExpired()) {
            const bool otherInstance = errno == EWOULDBLOCK;
            ::close(lockFd_);
            lockFd_ = -1;
            // Only a lock still held elsewhere means another instance; a different flock error
            // returns true and the program runs unguarded.
            return !otherInstance;
        }
        QThread::msleep(10);
    }
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // Holding the lock means no live instance serves this name: a socket left by a crash goes.
    QLocalServer::removeServer(serverName());
    // A failed listen is only logged: the lock is still held, so this process stays the single
    // instance, but later starts cannot reach it.
    if (!server_->listen(serverName()))
        qWarning("orvane: cannot listen on %s: %s", qPrintable(serverName()), qPrintable(server_->errorString()));
    connect(server_, &QLocalServer::newConnection, this, &SingleInstance::acceptConnection);
    return true;
}

void SingleInstance::acceptConnection()
{
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        // The socket deletes itself once the client disconnects, including after the abort or
        // disconnect below.
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // Called on each readyRead; it waits for a whole line, answers only an exact match, then
        // hangs up.
        const auto readRequest = [this, socket] {
            if (socket->bytesAvailable() > 64) {  // not one of ours
                socket->abort();
                return;
            }
            if (!socket->canReadLine())
                return;
            if (socket->readLine() == kComeForward)
                emit comeForwardRequested();
            socket->disconnectFromServer();
        };
        connect(socket, &QLocalSocket::readyRead, this, readRequest);
        readRequest();  // the request may already be waiting
    }
}

// Connecting, writing and disconnecting each wait up to one second; the result says only that the
// request was written, not that it was acted on.
bool SingleInstance::askFirstToComeForward() const
{
    QLocalSocket socket;
    socket.connectToServer(serverName());
    if (!socket.waitForConnected(1000))
        return false;
    socket.write(kComeForward);
    const bool sent = socket.waitForBytesWritten(1000);
    socket.disconnectFromServer();
    // disconnectFromServer may finish at once; the wait is needed only while the socket is still
    // closing.
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(1000);
    return sent;
}
