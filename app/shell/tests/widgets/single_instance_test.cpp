/*
 * Checks the single-instance guard in two ways: with SingleInstance objects sharing one temporary
 * folder, and by starting the built program twice. In-process, a second object fails to take the
 * lock while the first holds it, but can still send the holder a come-forward request. Other bytes
 * sent to the holder's local socket raise no request. The lock becomes free once its holder is
 * destroyed. The end-to-end test gives both processes the same settings file, so they share one
 * lock folder, and reads the first process's standard error to see that the request arrived.
 */
#include "settings.h"
#include "single_instance.h"
#include "support/scoped_settings.h"
#include "widget_tests.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

class SingleInstanceTest : public QObject {
    Q_OBJECT
private slots:
    void secondInstanceAsksTheFirstToComeForward()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        auto first = std::make_unique<SingleInstance>(folder.path());
        QVERIFY(first->acquire());
        QSignalSpy forward(first.get(), &SingleInstance::comeForwardRequested);

        SingleInstance second(folder.path());
        QVERIFY(!second.acquire());
        QVERIFY(second.askFirstToComeForward());
        // QTRY_COMPARE keeps the event loop running while it polls, because the request reaches
        // the first object over its local socket after askFirstToComeForward returns.
        QTRY_COMPARE(forward.count(), 1);

        first.reset();  // the lock goes with the process's hold on it
        SingleInstance third(folder.path());
        QVERIFY(third.acquire());
    }

    void strangersOnTheSocketAreIgnored()
    {
        QTemporaryDir folder;
        SingleInstance first(folder.path());
        QVERIFY(first.acquire());
        QSignalSpy forward(&first, &SingleInstance::comeForwardRequested);
        QLocalSocket socket;
        socket.connectToServer(first.serverName());
        QVERIFY(socket.waitForConnected(1000));
        socket.write("something else\n");
        // An unrelated line, then 200 bytes with no newline: neither may be taken as a request.
        socket.write(QByteArray(200, 'x'));
        QVERIFY(socket.waitForBytesWritten(1000));
        // Runs the event loop for 100 ms so the server has read and rejected the bytes before the
        // count is checked.
        QTest::qWait(100);
        QCOMPARE(forward.count(), 0);
    }

    // Starts the program twice: the second start ends at once with 0, the first is told.
    void startingTheProgramTwice()
    {
        // The program is looked up in the binary folder named by the environment, and the test
        // fails with that path if it is not there.
        const QString program = qEnvironmentVariable("ORVANE_BIN_DIR") + "/orvane";
        QVERIFY2(QFile::exists(program), qPrintable(program));
        ScopedSettings settings;
        const QString home = QString::fromStdString(settings.folder()) + "/home";
        QVERIFY(QDir().mkpath(home));
        // The home path goes into the scoped settings file, which both starts read through the
        // settings variable set below.
        shell::WriteSettingString(0, "HomePath", home.toStdString());

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The offscreen platform lets the program run without a display.
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("ORVANE_SETTINGS", QString::fromStdString(settings.path()));

        QProcess first;
        first.setProcessEnvironment(environment);
        first.start(program, {});
        QVERIFY(first.waitForStarted());
        // This object is never acquired; it only yields the server name that the first process
        // uses for the same folder. The test waits up to 30 s for that name to exist as a file.
        const SingleInstance probe(QFileInfo(QString::fromStdString(settings.path())).absolutePath());
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(probe.serverName()), 30000);

        QProcess second;
        second.setProcessEnvironment(environment);
        second.start(program, {});
        // The second start must end by itself with code 0 while the first keeps running.
        QVERIFY(second.waitForFinished(30000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(first.state(), QProcess::Running);

        QByteArray firstOutput;
        // Output is appended on every poll, because readAllStandardError drains what it returns.
        // The awaited text is the message that comeForward logs.
        QTRY_VERIFY_WITH_TIMEOUT((firstOutput += first.readAllStandardError()).contains("brought this window forward"),
                                 30000);
        // Asks the first process to end, and kills it if it has not ended after 5 s.
        first.terminate();
        if (!first.waitForFinished(5000)) {
            first.kill();
            first.waitForFinished(5000);
        }
    }
};

REGISTER_WIDGET_TEST(SingleInstanceTest);

#include "single_instance_test.moc"
