#include "widget_tests.h"

#include <QApplication>
#include <QtTest>

// Runs every widget test class; the exit code counts the failed classes.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    int failed = 0;
    for (const WidgetTestFactory& make : WidgetTestRegistry()) {
        std::unique_ptr<QObject> test = make();
        failed += QTest::qExec(test.get(), argc, argv) != 0 ? 1 : 0;
    }
    return failed;
}
