// How a layered window inside its owner's surface is composed, seen with a
// plain toolkit widget whose paint is known: what it leaves unpainted shows
// what lies below, on a full paint and on a composed step alike.

#include "LayerEffect.h"
#include "TestSupport.h"

#include <Forms.h>
#include <Graphics.h>
#include <Windows.h>

#include <QPainter>
#include <QWidget>

#include <cmath>
#include <memory>
#include <string>

namespace {

// Paints its left half red and leaves its right half alone.
class HalfPainted : public QWidget {
public:
    using QWidget::QWidget;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override
    {
        ++paints;
        QPainter p(this);
        p.fillRect(QRect(0, 0, width() / 2, height()), Qt::red);
    }
};

class LayerEffectTest : public WindowCheckedTest {};

TEST_F(LayerEffectTest, WhatTheWindowLeavesUnpaintedShowsWhatLiesBelowAtEveryStep)
{
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(100, 80, 300, 200);
    form->SetColor(clWhite);
    ASSERT_TRUE(ShowAndWait(form.get()));
    QWidget* surface = TopLevelWidgetOf(form.get());
    auto* layered = new HalfPainted(surface);
    layered->setGeometry(40, 50, 100, 60);
    auto* effect = new LayerEffect(layered);
    layered->setGraphicsEffect(effect);
    layered->show();

    const QPoint left = surface->mapToGlobal(QPoint(60, 80));
    const QPoint right = surface->mapToGlobal(QPoint(120, 80));
    struct Step {
        const char* how;
        int alpha;
        // What lies below afterwards.
        TColor below;
    };
    const Step steps[] = {{"a full paint", 128, clWhite}, {"a new alpha", 200, clWhite},
                          {"the form's colour changes", 200, clNavy}, {"a repaint", 200, clNavy},
                          {"a new alpha", 55, clNavy}};
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.how) + " at alpha " + std::to_string(step.alpha));
        const int paintsBefore = layered->paints;
        effect->SetAlpha(static_cast<std::uint8_t>(step.alpha));
        if (step.below != form->Color())
            form->SetColor(step.below);
        else if (step.how == std::string("a full paint"))
            layered->update();
        else
            effect->ContentChanged();
        const QImage shown = GrabWindow(form.get());
        const QColor below(GetRValue(step.below), GetGValue(step.below), GetBValue(step.below));
        EXPECT_EQ(layered->paints, paintsBefore + 1);
        EXPECT_EQ(PixelAt(shown, form.get(), {left.x(), left.y()}),
                  QColor(Blend(255, below.red(), step.alpha), Blend(0, below.green(), step.alpha),
                         Blend(0, below.blue(), step.alpha)));
        EXPECT_EQ(PixelAt(shown, form.get(), {right.x(), right.y()}), below);
    }
}

} // namespace
