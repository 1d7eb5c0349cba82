// A form's image of itself: its client area drawn into a bitmap, with the
// layered windows that are composed into it.

#include "GraphicsPrivate.h"
#include "Peer.h"

#include <Forms.h>
#include <Graphics.h>

#include <QImage>
#include <QWidget>

#include <memory>

TBitmap* TForm::GetFormImage()
{
    auto bitmap = std::make_unique<TBitmap>();
    QWidget* widget = WidgetOf(this);
    TControlPeer* peer = Peer();
    if (!widget || !peer)
        return bitmap.release();
    // Layered windows are drawn on the top-level widget, above the client
    // widget, so the client's rectangle is taken from the top-level one.
    QWidget* top = widget->window();
    QWidget* client = peer->ClientWidget();
    const QRect area(client->mapTo(top, QPoint(0, 0)), client->size());
    // Drawn into an image at one pixel a unit, as the window's own buffer is
    // on such a screen, so that layered windows compose the same way there.
    QImage image(area.size(), QImage::Format_RGB32);
    image.fill(Qt::black);
    top->render(&image, QPoint(), QRegion(area), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    bitmap->Data().image = image.convertToFormat(QImage::Format_ARGB32);
    return bitmap.release();
}
