/*
 * Gathers QtTest classes into one widget test program. Each REGISTER_WIDGET_TEST adds a factory
 * during static initialisation, and the program's main creates and runs them in turn.
 */
#pragma once
#include <QObject>

#include <functional>
#include <memory>
#include <vector>

using WidgetTestFactory = std::function<std::unique_ptr<QObject>()>;

inline std::vector<WidgetTestFactory>& WidgetTestRegistry()
{
    // A function-local static is built on first call, so registrations from any file's initialiser
    // find it ready.
    static std::vector<WidgetTestFactory> registry;
    return registry;
}

// Registers a QtTest class with the widget test program.
#define REGISTER_WIDGET_TEST(Class)                                                              \
    static const bool registered##Class = [] {                                                   \
        WidgetTestRegistry().push_back([] { return std::unique_ptr<QObject>(new Class); });      \
        return true;                                                                             \
    }()
