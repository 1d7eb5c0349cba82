// A form's image of itself: its client area drawn into a bitmap, with the
// layered windows that are composed into it.

#include "GraphicData.h"
#include "Peer.h"

#include <Forms.h>
#include <Graphics.h>

#include <QImage>
#include <QPixmap>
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
    QImage image = top->grab(area).toImage();
    // One pixel of the image to one unit of the form's coordinates.
    if (image.size() != area.size())
        image = image.scaled(area.size());
    image.setDevicePixelRatio(1.0);
    bitmap->Data().image = image.convertToFormat(QImage::Format_ARGB32);
    return bitmap.release();
}
