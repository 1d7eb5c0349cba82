// TCustomEdit: the one-line edit the edit family builds on, over QLineEdit.

#include "ClientEdge.h"
#include "EditsPrivate.h"
#include "FontMatch.h"
#include "GraphicsPrivate.h"
#include "Peer.h"
#include "Property.h"

#include <StdCtrls.h>

#include <QAbstractSpinBox>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QValidator>

#include <algorithm>

namespace {

const char* const kPasswordChar = "lvexPasswordChar";

// Shows a password edit's characters as the edit's PasswordChar: the toolkit
// takes the character from its style.
class PasswordCharStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter && widget) {
            const QVariant c = widget->property(kPasswordChar);
            if (c.isValid())
                return c.toInt();
        }
        return QProxyStyle::styleHint(hint, option, widget, data);
    }
};

// One for every password edit, kept for the process's life.
QStyle* PasswordStyle()
{
    static QStyle* style = new PasswordCharStyle(QStyleFactory::create(QApplication::style()->name()));
    return style;
}

// Turns what is typed or pasted into one case.
class CaseValidator : public QValidator {
public:
    CaseValidator(TEditCharCase charCase, QObject* parent) : QValidator(parent), FCase(charCase) {}

    State validate(QString& input, int&) const override
    {
        input = FCase == ecUpperCase ? input.toUpper() : input.toLower();
        return Acceptable;
    }

private:
    TEditCharCase FCase;
};

QString InCase(const QString& text, TEditCharCase charCase)
{
    switch (charCase) {
    case ecUpperCase: return text.toUpper();
    case ecLowerCase: return text.toLower();
    case ecNormal: break;
    }
    return text;
}

// The sunken 2-px edge as filled 1-px bands, not lines: a band covers its
// whole pixel at any device pixel ratio, where a line drawn along a pixel's
// edge would cover half of it on each side.
void DrawSunkenEdge(QPainter& p, const QRect& r, const QPalette& palette)
{
    const int w = r.width(), h = r.height();
    if (w < 4 || h < 4)
        return;
    p.fillRect(QRect(0, 0, w - 1, 1), palette.color(QPalette::Dark));
    p.fillRect(QRect(0, 0, 1, h - 1), palette.color(QPalette::Dark));
    p.fillRect(QRect(1, 1, w - 3, 1), palette.color(QPalette::Shadow));
    p.fillRect(QRect(1, 1, 1, h - 3), palette.color(QPalette::Shadow));
    p.fillRect(QRect(0, h - 1, w, 1), palette.color(QPalette::Light));
    p.fillRect(QRect(w - 1, 0, 1, h), palette.color(QPalette::Light));
    p.fillRect(QRect(1, h - 2, w - 2, 1), palette.color(QPalette::Midlight));
    p.fillRect(QRect(w - 2, 1, 1, h - 2), palette.color(QPalette::Midlight));
}

class LineWidget : public Carrier<QLineEdit> {
public:
    explicit LineWidget(TCustomEdit* owner) : edit(owner)
    {
        // The class library's sunken 2-px edge, drawn below, in place of the style's frame.
        setFrame(false);
        setTextMargins(1, 2, 1, 2);
        SetEdgeColors(this);
    }

protected:
    void paintEvent(QPaintEvent* e) override
    {
        {
            QPainter p(this);
            p.fillRect(rect(), palette().color(QPalette::Base));
        }
        Carrier<QLineEdit>::paintEvent(e);
        QPainter p(this);
        DrawSunkenEdge(p, rect(), palette());
    }

    // After the key events were raised (a handler may have changed the key).
    void keyPressEvent(QKeyEvent* e) override
    {
        const QString text = e->text();
        // Alt with a character is an accelerator (a label's, a menu's), and types nothing.
        if (!text.isEmpty() && text.at(0).isPrint() &&
            (e->modifiers() & (Qt::AltModifier | Qt::ControlModifier)) == Qt::AltModifier) {
            e->ignore();
            return;
        }
        const bool typing = !text.isEmpty() && text.at(0).isPrint() &&
                            !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        if (typing && edit->NumbersOnly() &&
            !std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; })) {
            e->accept();
            QApplication::beep();
            return;
        }
        Carrier<QLineEdit>::keyPressEvent(e);
    }

    void focusInEvent(QFocusEvent* e) override
    {
        const int cursor = cursorPosition();
        const int start = selectionStart();
        const int length = selectionLength();
        Carrier<QLineEdit>::focusInEvent(e);
        switch (e->reason()) {
        case Qt::TabFocusReason:
        case Qt::BacktabFocusReason:
        case Qt::ShortcutFocusReason:
        case Qt::OtherFocusReason:
            if (edit->AutoSelect())
                selectAll();
            else if (length > 0)
                setSelection(start, length);
            else
                setCursorPosition(cursor);
            break;
        default: break;
        }
    }

private:
    TCustomEdit* edit;
};

int Length(const std::string& text) { return static_cast<int>(ToQString(text).size()); }

void ApplyPasswordChar(QLineEdit* line, char c)
{
    if (c == '\0') {
        line->setProperty(kPasswordChar, QVariant());
        line->setEchoMode(QLineEdit::Normal);
        return;
    }
    line->setProperty(kPasswordChar, static_cast<int>(static_cast<unsigned char>(c)));
    if (line->style() != PasswordStyle())
        line->setStyle(PasswordStyle());
    // The line takes its character from the style when the style changes.
    QEvent changed(QEvent::StyleChange);
    QCoreApplication::sendEvent(line, &changed);
    line->setEchoMode(QLineEdit::Password);
}

} // namespace

QLineEdit* LineIn(QWidget* widget)
{
    if (auto* line = qobject_cast<QLineEdit*>(widget))
        return line;
    return widget ? widget->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

QLineEdit* LineOf(const TControl* edit) { return LineIn(WidgetOf(edit)); }

TCustomEdit::TCustomEdit(TComponent* AOwner) : TWinControl(AOwner)
{
    FWidth = 121;
    FHeight = 21;
    TControl::SetColor(clWindow);
    SetTabStop(true);
}

TCustomEdit::~TCustomEdit()
{
    Destroying();
    DestroyComponents();
    DestroyHandle();
}

bool TCustomEdit::StoreText(std::string text)
{
    QString shown = InCase(ToQString(text), FCharCase);
    if (FMaxLength > 0 && shown.size() > FMaxLength)
        shown.truncate(FMaxLength);
    text = shown.toStdString();
    if (text == FText)
        return false;
    FText = std::move(text);
    return true;
}

void TCustomEdit::SetText(const std::string& text)
{
    if (!StoreText(text))
        return;
    PushText();
    Change();
}

void TCustomEdit::Change()
{
    if (!(ComponentState() & (csLoading | csReading | csDestroying)) && OnChange)
        OnChange(this);
}

void TCustomEdit::PushText()
{
    QLineEdit* line = LineOf(this);
    if (!line)
        return;
    FPushing = true;
    line->setText(ToQString(FText));
    FPushing = false;
}

void TCustomEdit::TextFromWidget()
{
    QLineEdit* line = LineOf(this);
    if (FPushing || !line || (ComponentState() & csDestroying))
        return;
    std::string text = line->text().toStdString();
    if (text == FText)
        return;
    FText = std::move(text);
    // On the class library's account: the user changed it.
    RunGuarded([this] { Change(); });
}

void TCustomEdit::SetMaxLength(int value)
{
    value = std::max(value, 0);
    if (!StoreProperty(FMaxLength, value))
        return;
    if (QLineEdit* line = LineOf(this)) {
        FPushing = true;
        line->setMaxLength(FMaxLength > 0 ? FMaxLength : 32767);
        FPushing = false;
    }
    // A shorter limit cuts the text there is.
    if (StoreText(FText)) {
        PushText();
        Change();
    }
}

void TCustomEdit::SetPasswordChar(char value)
{
    SetProperty<QLineEdit>(this, FPasswordChar, value, &ApplyPasswordChar);
}

void TCustomEdit::SetReadOnly(bool value)
{
    if (StoreProperty(FReadOnly, value))
        ApplyReadOnly();
}

void TCustomEdit::ApplyReadOnly()
{
    QWidget* widget = WidgetOf(this);
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(widget))
        spin->setReadOnly(FReadOnly);
    else if (QLineEdit* line = LineIn(widget))
        line->setReadOnly(FReadOnly);
}

void TCustomEdit::SetNumbersOnly(bool value)
{
    // The widget asks for it with each key.
    StoreProperty(FNumbersOnly, value);
}

void TCustomEdit::SetCharCase(TEditCharCase value)
{
    if (!StoreProperty(FCharCase, value))
        return;
    ApplyCharCase();
    if (StoreText(FText)) {
        PushText();
        Change();
    }
}

void TCustomEdit::ApplyCharCase()
{
    // Only a plain line: a spin box and a mask check what is typed themselves.
    auto* line = dynamic_cast<LineWidget*>(WidgetOf(this));
    if (!line || !line->inputMask().isEmpty())
        return;
    delete line->validator();
    line->setValidator(FCharCase == ecNormal ? nullptr : new CaseValidator(FCharCase, line));
}

void TCustomEdit::SetAutoSelect(bool value)
{
    // The widget asks for it when it takes the focus.
    StoreProperty(FAutoSelect, value);
}

int TCustomEdit::SelStart() const
{
    if (QLineEdit* line = LineOf(this))
        return line->hasSelectedText() ? line->selectionStart() : line->cursorPosition();
    return std::clamp(FSelStart, 0, Length(FText));
}

void TCustomEdit::SetSelStart(int value)
{
    value = std::clamp(value, 0, Length(Text()));
    if (QLineEdit* line = LineOf(this)) {
        line->deselect();
        line->setCursorPosition(value);
        return;
    }
    FSelStart = value;
    FSelLength = 0;
}

int TCustomEdit::SelLength() const
{
    if (QLineEdit* line = LineOf(this))
        return line->selectionLength();
    return std::clamp(FSelLength, 0, Length(FText) - SelStart());
}

void TCustomEdit::SetSelLength(int value)
{
    const int start = SelStart();
    value = std::clamp(value, 0, Length(Text()) - start);
    if (QLineEdit* line = LineOf(this)) {
        if (value == 0) {
            line->deselect();
            line->setCursorPosition(start);
        } else {
            line->setSelection(start, value);
        }
        return;
    }
    FSelLength = value;
}

std::string TCustomEdit::SelText() const
{
    if (QLineEdit* line = LineOf(this))
        return line->selectedText().toStdString();
    return ToQString(FText).mid(SelStart(), SelLength()).toStdString();
}

void TCustomEdit::SetSelText(const std::string& text)
{
    if (QLineEdit* line = LineOf(this)) {
        // The widget tells the edit of the new text, as typing does; but the
        // program asked, so a handler's exception reaches the program.
        FPushing = true;
        line->insert(InCase(ToQString(text), FCharCase));
        FPushing = false;
        std::string now = line->text().toStdString();
        if (now != FText) {
            FText = std::move(now);
            Change();
        }
        return;
    }
    QString all = ToQString(FText);
    const int start = SelStart();
    const QString inserted = InCase(ToQString(text), FCharCase);
    all.replace(start, SelLength(), inserted);
    FSelStart = start + static_cast<int>(inserted.size());
    FSelLength = 0;
    if (StoreText(all.toStdString()))
        Change();
}

void TCustomEdit::SelectAll()
{
    if (QLineEdit* line = LineOf(this)) {
        line->selectAll();
        return;
    }
    FSelStart = 0;
    FSelLength = Length(FText);
}

TControlPeer* TCustomEdit::CreatePeer()
{
    auto* line = new LineWidget(this);
    QObject::connect(line, &QLineEdit::textChanged, line, [this] { TextFromWidget(); });
    return new TControlPeer(this, line);
}

void TCustomEdit::SyncPeer()
{
    TWinControl::SyncPeer();
    QLineEdit* line = LineOf(this);
    if (!line)
        return;
    FPushing = true;
    line->setMaxLength(FMaxLength > 0 ? FMaxLength : 32767);
    FPushing = false;
    ApplyCharCase();
    PushText();
    ApplyReadOnly();
    // A new line shows the characters as they are: only a password character is pushed.
    if (FPasswordChar != '\0')
        if (auto* own = WidgetAs<QLineEdit>(this))
            ApplyPasswordChar(own, FPasswordChar);
    const int start = FSelStart, length = FSelLength;
    line->setCursorPosition(std::clamp(start, 0, static_cast<int>(line->text().size())));
    if (length > 0)
        line->setSelection(start, length);
}

void TCustomEdit::FontChanged()
{
    TWinControl::FontChanged();
    if (QWidget* w = WidgetOf(this))
        SetPaletteColour(w, QPalette::Text, Font()->Color());
}

void TCustomEdit::ColorChanged()
{
    TWinControl::ColorChanged();
    if (QWidget* w = WidgetOf(this)) {
        QPalette palette = w->palette();
        palette.setColor(QPalette::Base, ToQColor(Color()));
        // The selection and a spin box's buttons in the classic scheme, as the
        // box itself is, not in a desktop palette's colours made for its own faces.
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            palette.setColor(group, QPalette::Highlight, ToQColor(clHighlight));
            palette.setColor(group, QPalette::HighlightedText, ToQColor(clHighlightText));
            palette.setColor(group, QPalette::Button, ToQColor(clBtnFace));
        }
        w->setPalette(palette);
    }
}
