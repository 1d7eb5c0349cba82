#include "DialogsPrivate.h"
#include "Peer.h"

#include <Dialogs.h>
#include <Forms.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QEvent>
#include <QIcon>
#include <QMargins>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QTimer>

#include <vector>

namespace {

TModalBoxObserver& Observer()
{
    static TModalBoxObserver observer;
    return observer;
}

// The boxes that are up, innermost last.
std::vector<QPointer<QMessageBox>>& OpenBoxes()
{
    static std::vector<QPointer<QMessageBox>> boxes;
    return boxes;
}

QMessageBox::Icon ToQtIcon(TModalBoxIcon icon)
{
    switch (icon) {
    case TModalBoxIcon::Information: return QMessageBox::Information;
    case TModalBoxIcon::Warning: return QMessageBox::Warning;
    case TModalBoxIcon::Error: return QMessageBox::Critical;
    case TModalBoxIcon::Question: return QMessageBox::Question;
    case TModalBoxIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

TModalBoxIcon FromQtIcon(QMessageBox::Icon icon)
{
    switch (icon) {
    case QMessageBox::Information: return TModalBoxIcon::Information;
    case QMessageBox::Warning: return TModalBoxIcon::Warning;
    case QMessageBox::Critical: return TModalBoxIcon::Error;
    case QMessageBox::Question: return TModalBoxIcon::Question;
    case QMessageBox::NoIcon: break;
    }
    return TModalBoxIcon::None;
}

// "&OK" -> "OK"; "&&" stays a literal ampersand.
std::string WithoutMnemonic(const QString& text)
{
    QString plain;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size())
            ++i;
        plain += text[i];
    }
    return plain.toStdString();
}

TRect ToRect(const QRect& r) { return Bounds(r.x(), r.y(), r.width(), r.height()); }

// Read back from the box itself, so the hook reports what is on screen.
TModalBoxInfo Describe(const QMessageBox& box)
{
    TModalBoxInfo info;
    info.Caption = box.windowTitle().toStdString();
    info.Text = box.text().toStdString();
    info.Icon = FromQtIcon(box.icon());
    for (QAbstractButton* button : box.buttons())
        info.Buttons.push_back(WithoutMnemonic(button->text()));
    info.Bounds = ToRect(box.frameGeometry());
    if (QScreen* screen = box.screen())
        info.Screen = ToRect(screen->availableGeometry());
    info.Modal = box.isModal();
    return info;
}

// Keeps a box's outer frame, caption and borders included, centred on its
// screen. The window manager's frame is only known once the window is
// mapped, so the box is centred again whenever its frame or its size differs
// from the ones it was last centred with; a box that the user moves keeps
// its new place. The frame can change with no event for the box (the window
// manager tells its size after the box is placed), so for a short while
// after it shows the box also looks again on a timer.
class FrameCentring : public QObject {
public:
    explicit FrameCentring(QWidget* box) : QObject(box), FBox(box)
    {
        box->installEventFilter(this);
        FLater.setInterval(kLookAgainMs);
        QObject::connect(&FLater, &QTimer::timeout, this, [this] {
            Centre();
            if (++FLooks < kLooks)
                return;
            FLater.stop();
            // The toolkit sends no move it believes the window has made already, and on a
            // busy server a move can be lost between the window manager's own: the place is
            // given once more, through a move the toolkit cannot take for one it made.
            const QPoint at = FBox->pos();
            FBox->move(at + QPoint(1, 0));
            FBox->move(at);
        });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == FBox) {
            switch (event->type()) {
            case QEvent::Show:
                FLooks = 0;
                FLater.start();
                Centre();
                break;
            case QEvent::Move:
            case QEvent::Resize:
            case QEvent::WindowActivate: Centre(); break;
            default: break;
            }
        }
        return false;
    }

private:
    void Centre()
    {
        const QRect frame = FBox->frameGeometry();
        const QRect inner = FBox->geometry();
        const QMargins margins(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                               frame.bottom() - inner.bottom());
        if (margins == FMargins && inner.size() == FSize)
            return;
        FMargins = margins;
        FSize = inner.size();
        QScreen* screen = FBox->screen();
        if (!screen)
            return;
        const QRect area = screen->availableGeometry();
        // A window's position is that of its frame.
        FBox->move(area.left() + (area.width() - frame.width()) / 2, area.top() + (area.height() - frame.height()) / 2);
    }

    static constexpr int kLookAgainMs = 50;
    static constexpr int kLooks = 10;

    QWidget* FBox;
    QMargins FMargins{-1, -1, -1, -1};
    QSize FSize;
    QTimer FLater;
    int FLooks = 0;
};

void TellObserver(QMessageBox* box)
{
    TModalBoxObserver observer = Observer();
    if (!observer || !box->isVisible())
        return;
    RunGuarded([&] { observer(Describe(*box)); });
}

} // namespace

void ShowModalBox(const std::string& caption, const std::string& text, TModalBoxIcon icon)
{
    EnsureToolkit();
    // No parent: the box is a window of its own, centred on the screen.
    QMessageBox box;
    box.setWindowTitle(QString::fromStdString(caption));
    box.setTextFormat(Qt::PlainText);
    box.setText(QString::fromStdString(text));
    box.setIcon(ToQtIcon(icon));
    box.setStandardButtons(QMessageBox::Ok);
    // A plain text button, as the class library's boxes have.
    box.button(QMessageBox::Ok)->setIcon(QIcon());
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    new FrameCentring(&box);

    OpenBoxes().push_back(&box);
    // Runs inside the box's modal loop, once the box is shown.
    QTimer::singleShot(0, &box, [&box] { TellObserver(&box); });
    box.exec();
    OpenBoxes().pop_back();
}

std::string ApplicationTitle()
{
    if (Application)
        return Application->Title();
    EnsureToolkit();
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName().toStdString();
}

void ShowMessage(const std::string& Msg) { ShowModalBox(ApplicationTitle(), Msg, TModalBoxIcon::None); }

void SetModalBoxObserver(TModalBoxObserver observer) { Observer() = std::move(observer); }

bool CloseModalBox()
{
    auto& boxes = OpenBoxes();
    for (auto it = boxes.rbegin(); it != boxes.rend(); ++it) {
        QMessageBox* box = it->data();
        if (!box || !box->isVisible())
            continue;
        if (QAbstractButton* ok = box->button(QMessageBox::Ok)) {
            ok->click();
            return true;
        }
    }
    return false;
}

int ModalBoxDepth()
{
    int depth = 0;
    for (const auto& box : OpenBoxes())
        if (box && box->isVisible())
            ++depth;
    return depth;
}
