#pragma once
// Helpers for the tests of check boxes, radio buttons, group boxes and the
// painted controls: an accelerator pressed as the window system delivers it
// (the toolkit's shortcut map sees it first), a control drawn at a device
// pixel ratio, and colours compared.

#include "StdCtrlsTesting.h"

#include <Graphics.h>

#include <QColor>
#include <QImage>
#include <QPainter>


// The toolkit's own entry for a key that may be a shortcut (what its test
// library calls before it delivers a key press).
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                               const QString& text, bool autorep, ushort count);

// Alt and a letter key, through the form's window: a shortcut if one is
// registered for it, else an ordinary key press.
inline void PressAccelerator(TForm* form, int key)
{
    QWindow* window = TopLevelWindowOf(form);
    if (!window)
        return;
    const QString text = QString(QChar(key)).toLower();
    if (!qt_sendShortcutOverrideEvent(window, 0, key, Qt::AltModifier, text, false, 1))
        PressKey(form, key, Qt::AltModifier, text);
    ProcessEvents();
}

// The control's widget (children included) drawn into an image at the
// ratio, over a background of the colour given.
inline QImage RenderAt(const TControl* control, qreal ratio, const QColor& background)
{
    QWidget* widget = WidgetOf(control);
    return widget ? RenderAt(widget, ratio, background) : QImage();
}

// The device pixel at the centre of a logical pixel of such an image.
inline QColor LogicalPixel(const QImage& image, int x, int y)
{
    const qreal ratio = image.devicePixelRatio();
    const QPoint device(int((x + 0.5) * ratio), int((y + 0.5) * ratio));
    return image.valid(device) ? image.pixelColor(device) : QColor();
}

// The image at twice its size, each pixel a 2 x 2 block: what a control
// drawn at ratio 1 and scaled up would look like.
inline QImage PixelDoubled(const QImage& image)
{
    return image.scaled(image.size() * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

inline std::string Describe(const QColor& c) { return c.isValid() ? c.name().toStdString() : "(outside)"; }
