#pragma once
// The sunken 2-px edge that the class library's memo and grid draw around
// their client area: grey and dark grey above and to the left, white and
// light grey below and to the right.

#include "GraphicsPrivate.h"

#include <Graphics.h>

#include <QFrame>
#include <QPalette>

inline void SetEdgeColors(QWidget* widget)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Dark, ToQColor(clBtnShadow));
    palette.setColor(QPalette::Light, ToQColor(clBtnHighlight));
    palette.setColor(QPalette::Shadow, ToQColor(cl3DDkShadow));
    palette.setColor(QPalette::Midlight, ToQColor(cl3DLight));
    widget->setPalette(palette);
}

inline void SetSunkenClientEdge(QFrame* frame)
{
    frame->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    frame->setLineWidth(2);
    SetEdgeColors(frame);
}
