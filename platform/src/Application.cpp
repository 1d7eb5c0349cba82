/*
 * Starts the toolkit, runs the event loop around the main form and reports errors that reach the
 * application. The constructor installs a sink that goes through the global Application pointer to
 * HandleException, which prints to stderr under the title. Notification clears the main form
 * pointer when that form is removed.
 */
#include "Peer.h"

#include <Forms.h>

#include <QApplication>
#include <QFileInfo>

#include <cstdio>

TApplication* Application = nullptr;

namespace {

void ApplicationSink(std::exception_ptr error)
{
    if (Application)
        Application->HandleException(error);
}

} // namespace

TApplication::TApplication(TComponent* AOwner) : TComponent(AOwner)
{
    SetExceptionSink(&ApplicationSink);
}

TApplication::~TApplication()
{
    Destroying();
    // Components are destroyed before the sink is removed, so an error reported meanwhile still
    // reaches ApplicationSink.
    DestroyComponents();
    SetExceptionSink(nullptr);
}

void TApplication::Initialize() { EnsureToolkit(); }

void TApplication::Run()
{
    EnsureToolkit();
    if (!FMainForm)
        return;
    FRunning = true;
    FMainForm->Show();
    // Showing the form may already have called Terminate. A quit before exec has no effect, so the
    // flag keeps the loop from starting.
    if (!FTerminated)
        QApplication::exec();
    FRunning = false;
}

void TApplication::Terminate()
{
    FTerminated = true;
    if (QCoreApplication::instance())
        QCoreApplication::quit();
}

void TApplication::ProcessMessages()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

const std::string& TApplication::Title() const
{
    if (FTitle.empty()) {
        EnsureToolkit();
        FTitle = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName().toStdString();
    }
    return FTitle;
}

void TApplication::ShowException(const std::exception& error)
{
    std::fprintf(stderr, "%s: %s\n", Title().c_str(), error.what());
}

void TApplication::HandleException(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        ShowException(e);
    } catch (...) {
        ShowException(Exception(""));
    }
}

void TApplication::Notification(TComponent* component, TOperation operation)
{
    TComponent::Notification(component, operation);
    if (operation == opRemove && component == FMainForm)
        FMainForm = nullptr;
}
