// A stand-in for the demonstration form, linked in place of the real one so
// that the process entry can be driven through start-up failures.

#include "FakeForm.h"

#include "Unit1.h"

#include <stdexcept>

StartUp gStartUp = StartUp::Normal;
bool gFormConstructed = false;
int gActivations = 0;

TForm1* Form1 = nullptr;

TForm1::TForm1(TComponent* Owner) : TForm(Owner)
{
    switch (gStartUp) {
    case StartUp::ClassLibraryError: throw EInvalidOperation("Cannot create the window: no display");
    case StartUp::ForeignError: throw std::runtime_error("not shown to the user");
    case StartUp::ForeignNonStandard: throw 42;
    case StartUp::Normal:
    case StartUp::FirstActivationFails: break;
    }
    gFormConstructed = true;
    SetCaption("Form1- [LVex]");
    OnActivate = TNotifyEvent::Bind<&TForm1::FormActivate>(this);
}

void TForm1::FormActivate(TObject*)
{
    if (++gActivations == 1 && gStartUp == StartUp::FirstActivationFails)
        throw EInvalidOperation("Cannot attach the overlays");
}
