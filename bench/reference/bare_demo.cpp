// The reference for the start-up benchmark: the demonstration window written
// directly with Qt Widgets, the way a Qt programmer would build it, with the
// same controls, fonts, pictures and overlays, and nothing of the class
// library's stand-in. Linked with the first-frame probe, it stops at its first
// frame that shows the three overlays.

#include "bare_demo_resources.h"

#include <QApplication>
#include <QFont>
#include <QGraphicsOpacityEffect>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTableWidget>
#include <QToolButton>
#include <QWidget>

namespace {

// The window's outer size less a frame of 4, 23, 4, 4, as the demonstration
// program assumes when no window manager reports one.
constexpr int kClientWidth = 626 - 8;
constexpr int kClientHeight = 493 - 27;
constexpr int kToolBarHeight = 57;
// Level 128 on each scroll bar: alpha 255 - 128.
constexpr qreal kOpacity = 127 / 255.0;

QImage Decoded(const unsigned char* bytes, size_t size)
{
    return QImage::fromData(bytes, static_cast<int>(size), "JPG");
}

// A picture laid over a control at a constant opacity; clicks go through it.
class Overlay : public QWidget {
public:
    Overlay(QWidget* window, QWidget* control, const QImage& picture) : QWidget(window), pixmap(QPixmap::fromImage(picture))
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        QPoint origin = control->mapTo(window, control->contentsRect().topLeft());
        setGeometry(QRect(origin, control->size()));
        auto* effect = new QGraphicsOpacityEffect(this);
        effect->setOpacity(kOpacity);
        setGraphicsEffect(effect);
        raise();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Drawn from the top-left corner and cut at the edges; white beyond.
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        p.drawPixmap(0, 0, pixmap);
    }

private:
    QPixmap pixmap;
};

QLabel* StaticText(QWidget* parent, const char* caption, int left, int top)
{
    auto* label = new QLabel(QString::fromUtf8(caption), parent);
    label->setTextFormat(Qt::PlainText);
    label->setAutoFillBackground(true);
    label->move(left, top);
    label->adjustSize();
    return label;
}

QScrollBar* LevelBar(QWidget* parent, int left)
{
    auto* bar = new QScrollBar(Qt::Vertical, parent);
    bar->setRange(0, 255);
    bar->setPageStep(0);
    bar->setValue(128);
    bar->setGeometry(left, 88, 25, 257);
    return bar;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);

    QWidget window;
    window.setWindowTitle(QStringLiteral("Form1- [LVex]"));
    QFont formFont(QStringLiteral("DejaVu Sans"));
    formFont.setPixelSize(11);
    window.setFont(formFont);
    window.setGeometry(118 + 4, 132 + 23, kClientWidth, kClientHeight);

    auto* menuBar = new QMenuBar(&window);
    QMenu* file = menuBar->addMenu(QString::fromUtf8("檔案"));
    QObject::connect(file->addAction(QString::fromUtf8("離開")), &QAction::triggered, &window, &QWidget::close);
    QMenu* help = menuBar->addMenu(QString::fromUtf8("說明"));
    help->addAction(QString::fromUtf8("關於作者"));
    const int menuHeight = menuBar->sizeHint().height();
    menuBar->setGeometry(0, 0, kClientWidth, menuHeight);

    auto* client = new QWidget(&window);
    client->setAutoFillBackground(true);
    client->setGeometry(0, menuHeight, kClientWidth, kClientHeight - menuHeight);

    auto* toolBar = new QWidget(client);
    toolBar->setAutoFillBackground(true);
    toolBar->setGeometry(0, 0, kClientWidth, kToolBarHeight);
    const QImage glyphs = QImage::fromData(kToolbarGlyphs, sizeof kToolbarGlyphs, "PNG");
    for (int i = 0; i < 3; ++i) {
        auto* button = new QToolButton(toolBar);
        button->setAutoRaise(true);
        button->setIconSize(QSize(16, 16));
        button->setIcon(QPixmap::fromImage(glyphs.copy(16 * i, 0, 16, 16)));
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        button->setGeometry(33 * i, 2, 33, 22);
    }
    auto* toolBarText = StaticText(toolBar, "ToolBar", 99, 2);
    toolBarText->resize(41, 22);

    auto* memo = new QPlainTextEdit(QStringLiteral("Memo1"), client);
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setGeometry(8, 152, 220, 273);

    // Ten columns and twenty rows, the first of each fixed: the headers.
    auto* grid = new QTableWidget(19, 9, client);
    grid->horizontalHeader()->setDefaultSectionSize(65);
    grid->horizontalHeader()->setFixedHeight(25);
    grid->verticalHeader()->setDefaultSectionSize(25);
    grid->verticalHeader()->setFixedWidth(65);
    grid->setGeometry(248, 152, 201, 281);

    LevelBar(client, 472);
    LevelBar(client, 504);
    LevelBar(client, 544);

    QFont ming(QStringLiteral("AR PL UMing TW"));
    ming.setPixelSize(16);
    QPalette blue;
    blue.setColor(QPalette::WindowText, Qt::blue);
    for (auto [caption, top] : {std::pair{"Lumivex . AlphaBlend 特效 , 作者: Lumivex Team.  Taiwan", 72},
                                std::pair{"可應用在任何控制項上面 , Win2K/XP/2003有效", 96}}) {
        QLabel* label = StaticText(client, caption, 8, top);
        label->setFont(ming);
        label->setPalette(blue);
        label->adjustSize();
    }
    StaticText(client, "Memo", 72, 128);
    StaticText(client, "StringGrid", 296, 128);

    new Overlay(&window, toolBar, Decoded(kImage3, sizeof kImage3));
    new Overlay(&window, memo, Decoded(kImage2, sizeof kImage2));
    new Overlay(&window, grid, Decoded(kImage1, sizeof kImage1));

    window.show();
    memo->setFocus();
    return app.exec();
}
