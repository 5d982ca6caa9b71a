#pragma once
// The application object that fonts (and, for widgets, the canvas) need, made
// on the main thread before a test program's first test; none is made when
// another environment of the program made one already.

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <string>

namespace zelvor::test {

template <typename Application>
void ensure_application(const char* program_name)
{
    if (QCoreApplication::instance() != nullptr)
        return;
    static int argc = 1;
    static std::string name = program_name;
    static char* argv[] = {name.data(), nullptr};
    static Application* application = new Application(argc, argv);
    (void)application;
}

// Registered by a test support header: `inline const bool added = add_application_environment<...>("name");`.
template <typename Application>
bool add_application_environment(const char* program_name)
{
    class Environment : public testing::Environment {
    public:
        explicit Environment(const char* name) : name_(name) {}
        void SetUp() override { ensure_application<Application>(name_); }

    private:
        const char* name_;
    };
    testing::AddGlobalTestEnvironment(new Environment(program_name));
    return true;
}

}  // namespace zelvor::test
