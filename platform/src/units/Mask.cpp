// TCustomMaskEdit: the class library's edit masks, read into the toolkit's
// input mask, with Text and EditText worked out position by position.

#include "EditsPrivate.h"
#include "Peer.h"

#include <Mask.h>

#include <QLineEdit>

#include <vector>

namespace {

// A mask read into its positions.
struct MaskFormat {
    struct Position {
        bool literal = false;
        QChar character; // the literal, or the class library's mask character
        int caseMode = 0; // 1 upper, -1 lower
    };
    std::vector<Position> positions;
    QString toolkitMask; // the same mask as the toolkit writes it
    bool saveLiterals = true;
    bool reverse = false;
    QChar blank = u'_';

    int InputCount() const
    {
        int n = 0;
        for (const Position& p : positions)
            n += p.literal ? 0 : 1;
        return n;
    }
};

// The toolkit's mask character for each of the class library's.
QChar ToolkitCharacter(QChar c)
{
    switch (c.unicode()) {
    case u'L': return u'A';
    case u'l': return u'a';
    case u'A': return u'N';
    case u'a': return u'n';
    case u'C': return u'X';
    case u'c': return u'x';
    case u'0': return u'9';
    case u'9': return u'0';
    case u'#': return u'#';
    default: return QChar();
    }
}

// Characters the toolkit's mask gives a meaning to: a literal one is escaped.
bool ToolkitSpecial(QChar c) { return QStringView(u"AaNnXx90DdHhBb#><!\\[]{}").contains(c); }

MaskFormat ReadMask(const std::string& mask)
{
    MaskFormat format;
    const QString text = ToQString(mask);
    int caseMode = 0;
    qsizetype i = 0;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u';')
            break;
        if (c == u'!') {
            format.reverse = true;
            continue;
        }
        if (c == u'<' && i + 1 < text.size() && text[i + 1] == u'>') {
            format.toolkitMask += u'!';
            caseMode = 0;
            ++i;
            continue;
        }
        if (c == u'>' || c == u'<') {
            format.toolkitMask += c;
            caseMode = c == u'>' ? 1 : -1;
            continue;
        }
        QChar literal = c;
        if (c == u'\\') {
            if (i + 1 >= text.size())
                break;
            literal = text[++i];
        } else if (QChar t = ToolkitCharacter(c); !t.isNull()) {
            format.positions.push_back({false, c, caseMode});
            format.toolkitMask += t;
            continue;
        } else if (c == u'_') {
            literal = u' ';
        }
        // The toolkit's mask ends at its first ';': such a literal cannot be shown.
        if (literal == u';')
            continue;
        format.positions.push_back({true, literal, 0});
        if (ToolkitSpecial(literal))
            format.toolkitMask += u'\\';
        format.toolkitMask += literal;
    }
    // ";0" leaves the literals out of Text; ";1" (or anything else) keeps them.
    if (i < text.size() && i + 1 < text.size() && text[i + 1] != u';')
        format.saveLiterals = text[i + 1] != u'0';
    const qsizetype second = i < text.size() ? text.indexOf(u';', i + 1) : -1;
    if (second >= 0 && second + 1 < text.size())
        format.blank = text[second + 1];
    format.toolkitMask += u';';
    format.toolkitMask += format.blank;
    return format;
}

// A character as its place shows it: in the place's case, or the blank
// character if the place does not take it.
QChar InPlace(const MaskFormat& format, const MaskFormat::Position& place, QChar c)
{
    if (place.literal)
        return place.character;
    bool takes = false;
    switch (place.character.toLatin1()) {
    case 'L':
    case 'l': takes = c.isLetter(); break;
    case 'A':
    case 'a': takes = c.isLetterOrNumber(); break;
    case 'C':
    case 'c': takes = c.isPrint(); break;
    case '0':
    case '9': takes = c >= u'0' && c <= u'9'; break;
    case '#': takes = (c >= u'0' && c <= u'9') || c == u'+' || c == u'-'; break;
    default: break;
    }
    if (!takes || c == u' ')
        return format.blank;
    return place.caseMode > 0 ? c.toUpper() : place.caseMode < 0 ? c.toLower() : c;
}

// What the box shows for a text set by code: literals in place, the blank
// character where the text has a space or nothing.
QString ShownFromText(const MaskFormat& format, const QString& text)
{
    QString shown;
    if (format.saveLiterals) {
        // Position by position, the literals written in the text skipped.
        for (std::size_t i = 0; i < format.positions.size(); ++i) {
            const auto& p = format.positions[i];
            const QChar c = static_cast<qsizetype>(i) < text.size() ? text[static_cast<qsizetype>(i)] : QChar(u' ');
            shown += InPlace(format, p, c);
        }
        return shown;
    }
    // The characters fill the places for input, from the left (or the right).
    const int places = format.InputCount();
    const int skip = format.reverse ? std::max(0, places - static_cast<int>(text.size())) : 0;
    int next = -skip;
    for (const auto& p : format.positions) {
        if (p.literal) {
            shown += p.character;
            continue;
        }
        const QChar c = next >= 0 && next < text.size() ? text[next] : QChar(u' ');
        shown += InPlace(format, p, c);
        ++next;
    }
    return shown;
}

// A text as typed into the box from its first place, each position checked.
QString ShownFromEditText(const MaskFormat& format, const QString& text)
{
    QString shown;
    for (std::size_t i = 0; i < format.positions.size(); ++i) {
        const auto& p = format.positions[i];
        const QChar c = static_cast<qsizetype>(i) < text.size() ? text[static_cast<qsizetype>(i)] : QChar(u' ');
        shown += c == format.blank ? format.blank : InPlace(format, p, c);
    }
    return shown;
}

QString TextFromShown(const MaskFormat& format, const QString& shown)
{
    QString text;
    for (std::size_t i = 0; i < format.positions.size(); ++i) {
        const auto& p = format.positions[i];
        const QChar c = static_cast<qsizetype>(i) < shown.size() ? shown[static_cast<qsizetype>(i)] : format.blank;
        if (p.literal) {
            if (format.saveLiterals)
                text += p.character;
        } else {
            text += c == format.blank ? QChar(u' ') : c;
        }
    }
    return text;
}

} // namespace

TCustomMaskEdit::TCustomMaskEdit(TComponent* AOwner) : TCustomEdit(AOwner) {}

void TCustomMaskEdit::SetEditMask(const std::string& value)
{
    if (value == FEditMask)
        return;
    const bool wasMasked = IsMasked();
    const std::string text = Text();
    const std::string shown = FText;
    FEditMask = value;
    const MaskFormat format = IsMasked() ? ReadMask(FEditMask) : MaskFormat();
    if (QLineEdit* line = LineOf(this)) {
        FPushing = true;
        line->setInputMask(IsMasked() ? format.toolkitMask : QString());
        FPushing = false;
    }
    if (IsMasked()) {
        // From one mask to another, what was typed keeps its places.
        ChangeEditText((wasMasked ? ShownFromEditText(format, ToQString(shown)) : ShownFromText(format, ToQString(text)))
                           .toStdString());
    } else if (text != FText) {
        FText = text;
        PushText();
        Change();
    }
}

std::string TCustomMaskEdit::Text() const
{
    if (!IsMasked())
        return TCustomEdit::Text();
    return TextFromShown(ReadMask(FEditMask), ToQString(FText)).toStdString();
}

void TCustomMaskEdit::SetText(const std::string& text)
{
    if (!IsMasked()) {
        TCustomEdit::SetText(text);
        return;
    }
    ChangeEditText(ShownFromText(ReadMask(FEditMask), ToQString(text)).toStdString());
}

std::string TCustomMaskEdit::EditText() const { return IsMasked() ? FText : Text(); }

void TCustomMaskEdit::SetEditText(const std::string& text)
{
    if (!IsMasked()) {
        TCustomEdit::SetText(text);
        return;
    }
    ChangeEditText(ShownFromEditText(ReadMask(FEditMask), ToQString(text)).toStdString());
}

void TCustomMaskEdit::ChangeEditText(const std::string& shown)
{
    if (shown == FText)
        return;
    FText = shown;
    PushText();
    Change();
}

void TCustomMaskEdit::PushText()
{
    QLineEdit* line = LineOf(this);
    if (!IsMasked() || !line) {
        TCustomEdit::PushText();
        return;
    }
    // Each character typed in at its place, as the toolkit checks typing; a
    // character its place does not take is left out.
    const MaskFormat format = ReadMask(FEditMask);
    const QString shown = ToQString(FText);
    FPushing = true;
    line->setText(QString());
    for (std::size_t i = 0; i < format.positions.size() && static_cast<qsizetype>(i) < shown.size(); ++i) {
        const QChar c = shown[static_cast<qsizetype>(i)];
        if (format.positions[i].literal || c == format.blank)
            continue;
        line->setCursorPosition(static_cast<int>(i));
        line->insert(QString(c));
    }
    line->setCursorPosition(0);
    FPushing = false;
    FText = line->displayText().toStdString();
}

void TCustomMaskEdit::TextFromWidget()
{
    QLineEdit* line = LineOf(this);
    if (!IsMasked() || !line) {
        TCustomEdit::TextFromWidget();
        return;
    }
    if (FPushing || (ComponentState() & csDestroying))
        return;
    std::string shown = line->displayText().toStdString();
    if (shown == FText)
        return;
    FText = std::move(shown);
    RunGuarded([this] { Change(); });
}

void TCustomMaskEdit::SyncPeer()
{
    // The mask first: the text is typed into it.
    if (QLineEdit* line = LineOf(this)) {
        FPushing = true;
        line->setInputMask(IsMasked() ? ReadMask(FEditMask).toolkitMask : QString());
        FPushing = false;
    }
    TCustomEdit::SyncPeer();
}
