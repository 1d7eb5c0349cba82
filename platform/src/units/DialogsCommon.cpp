/*
 * Runs the open, save, colour and font dialogs as blocking calls. Each Execute readies the toolkit
 * before it makes a widget, fills a dialog on the stack from the component's fields, and hands it
 * to RunDialog, which raises the events around the modal loop. The choice is copied back to the
 * fields only after acceptance, so a cancelled dialog leaves them as they were.
 */
#include "FontMatch.h"
#include "GraphicsPrivate.h"
#include "Peer.h"

#include <Dialogs.h>

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace {

// The dialogs are the toolkit's own widgets (not a desktop's native dialog),
// the same on every platform and readable by assistive technology. Parented
// to the active window, so that they open over it.
template <class Dialog>
bool RunDialog(Dialog& dialog, TCommonDialog* owner)
{
    dialog.setOption(Dialog::DontUseNativeDialog, true);
    dialog.setWindowModality(Qt::ApplicationModal);
    // The zero timer fires once exec() runs its event loop, so OnShow comes while the dialog is
    // up.
    QTimer::singleShot(0, &dialog, [owner] { RaiseEvent(owner->OnShow, owner); });
    const bool accepted = dialog.exec() == QDialog::Accepted;
    // Raised after a cancel too, and before Execute copies the choice back: a handler still reads
    // the previous file name, colour or font.
    RaiseEvent(owner->OnClose, owner);
    return accepted;
}

// "Text files|*.txt;*.log|All|*.*" -> "Text files (*.txt *.log)", "All (*.*)".
QStringList NameFilters(const std::string& filter)
{
    const QStringList parts = QString::fromStdString(filter).split(u'|');
    QStringList filters;
    // Parts are taken in pairs, label then patterns. A last label without patterns is dropped, and
    // text with no '|' gives no filter.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(u';', Qt::SkipEmptyParts);
        for (QString& pattern : patterns)
            pattern = pattern.trimmed();
        filters << parts[i].trimmed() + QStringLiteral(" (") + patterns.join(u' ') + u')';
    }
    return filters;
}

} // namespace

TCommonDialog::TCommonDialog(TComponent* AOwner) : TComponent(AOwner) {}

// ---- TOpenDialog, TSaveDialog --------------------------------------------------

TOpenDialog::TOpenDialog(TComponent* AOwner) : TCommonDialog(AOwner), FFiles(std::make_unique<TStringList>()) {}

TOpenDialog::~TOpenDialog() = default;

// The list stays owned by the dialog, and each accepted Execute refills it in place.
TStrings* TOpenDialog::Files() const { return FFiles.get(); }

bool TOpenDialog::Execute()
{
    EnsureToolkit();
    QFileDialog dialog(QApplication::activeWindow());
    const bool saving = Saving();
    dialog.setAcceptMode(saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Multiple selection is tested first; its mode takes existing files only, with or without
    // ofFileMustExist.
    if (FOptions & ofAllowMultiSelect)
        dialog.setFileMode(QFileDialog::ExistingFiles);
    else if (!saving && (FOptions & ofFileMustExist))
        dialog.setFileMode(QFileDialog::ExistingFile);
    else
        dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !(FOptions & ofOverwritePrompt));
    if (FOptions & ofForceShowHidden)
        dialog.setFilter(dialog.filter() | QDir::Hidden);
    if (!FTitle.empty())
        dialog.setWindowTitle(QString::fromStdString(FTitle));
    if (!FDefaultExt.empty()) {
        QString ext = QString::fromStdString(FDefaultExt);
        dialog.setDefaultSuffix(ext.startsWith(u'.') ? ext.mid(1) : ext);
    }
    const QStringList filters = NameFilters(FFilter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // FFilterIndex counts from 1. With three filters, 0 selects the first and 7 the third. The
        // clamp needs the non-empty check above, or its upper bound would fall below 1.
        dialog.selectNameFilter(filters.value(std::clamp(FFilterIndex, 1, static_cast<int>(filters.size())) - 1));
    }
    const QString file = QString::fromStdString(FFileName);
    // FInitialDir wins over the directory in FFileName, and a relative name sets no directory.
    if (!FInitialDir.empty())
        dialog.setDirectory(QString::fromStdString(FInitialDir));
    else if (QFileInfo(file).isAbsolute())
        dialog.setDirectory(QFileInfo(file).absolutePath());
    if (!file.isEmpty())
        dialog.selectFile(QFileInfo(file).fileName());

    if (!RunDialog(dialog, this))
        return false;
    const QStringList chosen = dialog.selectedFiles();
    FFiles->Clear();
    for (const QString& path : chosen)
        FFiles->Add(QDir::toNativeSeparators(path).toStdString());
    FFileName = FFiles->Count() > 0 ? FFiles->Get(0) : std::string();
    // Back to counting from 1; a filter that is not found gives -1 + 1 = 0, which the next Execute
    // clamps to the first.
    if (!filters.isEmpty())
        FFilterIndex = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
    return true;
}

// ---- TColorDialog ----------------------------------------------------------------

TColorDialog::TColorDialog(TComponent* AOwner) : TCommonDialog(AOwner) {}

bool TColorDialog::Execute()
{
    EnsureToolkit();
    QColorDialog dialog(ToQColor(FColor), QApplication::activeWindow());
    if (!RunDialog(dialog, this))
        return false;
    const QColor chosen = dialog.selectedColor();
    // Only red, green and blue are kept; alpha is dropped.
    FColor = RGB(chosen.red(), chosen.green(), chosen.blue());
    return true;
}

// ---- TFontDialog -----------------------------------------------------------------

TFontDialog::TFontDialog(TComponent* AOwner) : TCommonDialog(AOwner), FFont(std::make_unique<TFont>()) {}

TFontDialog::~TFontDialog() = default;

bool TFontDialog::Execute()
{
    EnsureToolkit();
    // The dialog lists point sizes: it starts with the font at its size in points.
    QFont start = ToQFont(*FFont);
    // The toolkit refuses point sizes of zero or less, hence the floor of 1.
    start.setPointSize(std::max(1, FFont->Size()));
    QFontDialog dialog(start, QApplication::activeWindow());
    if (!RunDialog(dialog, this))
        return false;
    const QFont chosen = dialog.selectedFont();
    // Built up from nothing, so a style switched off in the dialog is cleared in FFont as well.
    TFontStyles style = 0;
    if (chosen.bold())
        style |= fsBold;
    if (chosen.italic())
        style |= fsItalic;
    if (chosen.underline())
        style |= fsUnderline;
    if (chosen.strikeOut())
        style |= fsStrikeOut;
    FFont->SetName(chosen.family().toStdString());
    // A font sized in pixels reports -1 points; FFont then keeps its size.
    if (chosen.pointSize() > 0)
        FFont->SetSize(chosen.pointSize());
    FFont->SetStyle(style);
    return true;
}
