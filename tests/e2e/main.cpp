// The suite starts one X server with a window manager for all its tests, and stops it at the end.

#include "XSession.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

namespace {

class XServerEnvironment : public testing::Environment {
public:
    void SetUp() override
    {
        if (std::optional<QString> error = XSession::Start())
            FAIL() << "cannot start the virtual X server: " << error->toStdString();
    }
    void TearDown() override { XSession::Stop(); }
};

} // namespace

int main(int argc, char** argv)
{
    // QProcess needs an application object to see its children end.
    QCoreApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    testing::AddGlobalTestEnvironment(new XServerEnvironment);
    return RUN_ALL_TESTS();
}
