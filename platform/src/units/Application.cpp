#include "DialogsPrivate.h"
#include "Peer.h"

#include <Forms.h>

#include <QApplication>
#include <QEventLoop>
#include <QFileInfo>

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
    DestroyComponents();
    SetExceptionSink(nullptr);
}

void TApplication::Initialize() { EnsureToolkit(); }

void TApplication::InitializeHeadless()
{
    if (!QCoreApplication::instance())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    EnsureToolkit();
}

void TApplication::Run()
{
    EnsureToolkit();
    if (!FMainForm || FRunning)
        return;
    FRunning = true;
    FMainForm->Show();
    // The main form may have closed while it was shown (OnShow, OnActivate).
    if (!FTerminated && FMainForm && FMainForm->Visible()) {
        QEventLoop loop;
        FLoop = &loop;
        loop.exec();
        FLoop = nullptr;
    }
    FRunning = false;
}

void TApplication::Terminate()
{
    FTerminated = true;
    // Quits only our loop: a modal box that is up ends on its own, then Run returns.
    if (FLoop)
        static_cast<QEventLoop*>(FLoop)->quit();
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
    ShowModalBox(Title(), error.what(), TModalBoxIcon::Error);
}

void TApplication::HandleException(std::exception_ptr error)
{
    auto handle = [this](const std::exception& e) {
        if (!OnException) {
            ShowException(e);
            return;
        }
        // A failing handler must not take the message loop down with it.
        try {
            OnException(this, e);
        } catch (const std::exception& inner) {
            ShowException(inner);
        } catch (...) {
            ShowException(Exception(""));
        }
    };
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        handle(e);
    } catch (...) {
        // Nothing to show but the box itself.
        handle(Exception(""));
    }
}

void TApplication::Notification(TComponent* component, TOperation operation)
{
    TComponent::Notification(component, operation);
    if (operation == opRemove && component == FMainForm) {
        FMainForm = nullptr;
        // Without its main form the application has nothing left to run.
        if (FRunning)
            Terminate();
    }
}
