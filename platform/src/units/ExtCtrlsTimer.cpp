#include "Peer.h"
#include "Property.h"

#include <ExtCtrls.h>

#include <QBasicTimer>
#include <QObject>
#include <QTimerEvent>

#include <algorithm>

// The toolkit's side of a timer. While OnTimer runs, the timer may be freed:
// the peer then outlives it until the event is over.
class TTimerPeer : public QObject {
public:
    explicit TTimerPeer(TTimer* timer) : FTimer(timer) {}

    void Start(unsigned interval) { FClock.start(static_cast<int>(std::min(interval, 0x7fffffffu)), this); }
    void Stop() { FClock.stop(); }
    bool Active() const { return FClock.isActive(); }

    // The timer is going away: stop, and free the peer now or once its event is over.
    void Release()
    {
        FClock.stop();
        FTimer = nullptr;
        if (!FFiring)
            delete this;
    }

protected:
    void timerEvent(QTimerEvent* event) override
    {
        if (event->timerId() != FClock.timerId() || !FTimer) {
            QObject::timerEvent(event);
            return;
        }
        FFiring = true;
        FTimer->Timer();
        FFiring = false;
        if (!FTimer)
            delete this;
    }

private:
    TTimer* FTimer;
    QBasicTimer FClock;
    bool FFiring = false;
};

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner) { UpdateTimer(); }

TTimer::~TTimer()
{
    Destroying();
    if (FPeer)
        FPeer->Release();
    FPeer = nullptr;
}

void TTimer::SetEnabled(bool value)
{
    if (StoreProperty(FEnabled, value))
        UpdateTimer();
}

void TTimer::SetInterval(unsigned value)
{
    if (StoreProperty(FInterval, value))
        UpdateTimer();
}

void TTimer::Loaded()
{
    TComponent::Loaded();
    UpdateTimer();
}

void TTimer::UpdateTimer()
{
    const bool run = FEnabled && FInterval > 0 && !(ComponentState() & (csLoading | csReading | csDestroying));
    if (!run) {
        if (FPeer)
            FPeer->Stop();
        return;
    }
    if (!FPeer) {
        EnsureToolkit();
        FPeer = new TTimerPeer(this);
    }
    FPeer->Start(FInterval);
}

void TTimer::Timer()
{
    // A timer made by a layout runs from its constructor until the reader marks it as
    // loading; nothing is raised before Loaded. OnTimer is a plain field: a tick while it
    // is unset raises nothing.
    if (ComponentState() & (csLoading | csReading))
        return;
    RaiseEvent(OnTimer, this);
}
