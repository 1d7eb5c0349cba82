#pragma once
// An item view that draws a dotted frame round its current item while it has
// the focus: the frame comes and goes with the focus, so the viewport is
// painted again then.

#include "Peer.h"

#include <QFocusEvent>

template <class View>
class FocusFramedView : public ScrollAreaCarrier<View> {
public:
    using ScrollAreaCarrier<View>::ScrollAreaCarrier;

protected:
    void focusInEvent(QFocusEvent* e) override
    {
        ScrollAreaCarrier<View>::focusInEvent(e);
        this->viewport()->update();
    }
    void focusOutEvent(QFocusEvent* e) override
    {
        ScrollAreaCarrier<View>::focusOutEvent(e);
        this->viewport()->update();
    }
};
