// libFuzzer target for the form loader: every input is read, as a layout,
// into a fresh form of a test class on the offscreen platform, so that the
// components are made and every setter runs for real.
//
// Any input must end in a loaded form or in an EReadError; anything else (a
// crash, a sanitizer report, another exception, a leak, an allocation over
// the fuzzer's memory limit, a hang) is a finding. On a read error:
//  - the message names a line and column inside the text, in valid UTF-8;
//  - the form is as it was before the read: no component, no filled field,
//    no bound event, and its own properties and name unchanged.
// The same input is then read by a tool's tolerant mode into a plain form: it
// fails only where the text cannot be parsed, and every note it gives names
// a place inside the text.

#include "FormText.h"
#include "FuzzOracles.h"
#include "Peer.h"
#include "Unit1Fields.h"

#include <ComCtrls.h>
#include <ExtCtrls.h>
#include <FormStream.h>
#include <Forms.h>
#include <Grids.h>
#include <ImgList.h>
#include <Menus.h>
#include <StdCtrls.h>

#include <QCoreApplication>
#include <QEvent>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace {

using fuzzoracle::CheckError;
using fuzzoracle::Finding;

// The demonstration form's published members, and a panel, so that the
// shipped layout and its variations fill fields and bind events.
class TForm1 : public TForm {
public:
#define LVEX_DECLARE_FIELD(type, name) type* name = nullptr;
    LVEX_UNIT1_FIELDS(LVEX_DECLARE_FIELD)
#undef LVEX_DECLARE_FIELD
    TPanel* Panel1 = nullptr;

    explicit TForm1(TComponent* owner) : TForm(owner) {}

    void FormDestroy(TObject*) {}
    void FormActivate(TObject*) {}
    void ScrollBar1Change(TObject*) {}
    void ScrollBar2Change(TObject*) {}
    void ScrollBar3Change(TObject*) {}
    void N2Click(TObject*) {}
    void N4Click(TObject*) {}

    static const TPublished<TForm1>& Published()
    {
        static const TPublished<TForm1> table("TForm1", {
#define LVEX_PUBLISH_FIELD(type, name) Field<&TForm1::name>(#name),
            LVEX_UNIT1_FIELDS(LVEX_PUBLISH_FIELD)
#undef LVEX_PUBLISH_FIELD
            Field<&TForm1::Panel1>("Panel1"),
            Method<&TForm1::FormDestroy>("FormDestroy"), Method<&TForm1::FormActivate>("FormActivate"),
            Method<&TForm1::ScrollBar1Change>("ScrollBar1Change"),
            Method<&TForm1::ScrollBar2Change>("ScrollBar2Change"),
            Method<&TForm1::ScrollBar3Change>("ScrollBar3Change"), Method<&TForm1::N2Click>("N2Click"),
            Method<&TForm1::N4Click>("N4Click"),
        });
        return table;
    }
};

// Everything a layout can change on the form, as text, for comparing.
std::string FormState(TForm1& form)
{
    std::string s;
    auto add = [&](const char* name, const std::string& value) { s += std::string(name) + "=" + value + "\n"; };
    auto num = [&](const char* name, long long value) { add(name, std::to_string(value)); };
    add("Name", form.Name());
    num("ComponentCount", form.ComponentCount());
    num("ControlCount", form.ControlCount());
    num("ComponentState", form.ComponentState());
    num("Left", form.Left());
    num("Top", form.Top());
    num("Width", form.Width());
    num("Height", form.Height());
    add("Caption", form.Caption());
    num("Color", form.Color());
    num("ParentColor", form.ParentColor());
    add("Font.Name", form.Font()->Name());
    num("Font.Height", form.Font()->Height());
    num("Font.Color", form.Font()->Color());
    num("Font.Charset", form.Font()->Charset());
    num("Font.Style", form.Font()->Style());
    num("ParentFont", form.ParentFont());
    num("Enabled", form.Enabled());
    num("DoubleBuffered", form.DoubleBuffered());
    num("Tag", form.Tag());
    num("Menu", form.Menu() != nullptr);
    num("AutoScroll", form.AutoScroll());
    num("PixelsPerInch", form.PixelsPerInch());
    num("TextHeight", form.TextHeight());
    num("OldCreateOrder", form.OldCreateOrder());
    num("Icon.Width", form.Icon()->Width());
    num("Icon.Height", form.Icon()->Height());
    num("Icon.Stream", static_cast<long long>(form.Icon()->Stream().size()));
    for (const TNotifyEvent* event : {&form.OnActivate, &form.OnDeactivate, &form.OnShow, &form.OnHide,
                                      &form.OnCreate, &form.OnDestroy, &form.OnClick, &form.OnResize})
        num("event", event->Assigned());
    const void* fields[] = {form.Image1,      form.Memo1,       form.ScrollBar1,  form.StringGrid1, form.ToolBar1,
                            form.ToolButton1, form.ImageList1,  form.ToolButton2, form.ToolButton3, form.Image2,
                            form.Image3,      form.ScrollBar2,  form.ScrollBar3,  form.StaticText1, form.StaticText2,
                            form.StaticText3, form.StaticText4, form.StaticText5, form.MainMenu1,   form.N1,
                            form.N2,          form.N3,          form.N4,          form.Panel1};
    for (const void* field : fields)
        num("field", field != nullptr);
    return s;
}

} // namespace

namespace {
// LVEX_FUZZ_VERBOSE set: each run says how the read ended (for sorting seeds and findings).
bool gVerbose = false;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    gVerbose = std::getenv("LVEX_FUZZ_VERBOSE") != nullptr;
    // Headless, whatever the caller's environment says.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    EnsureToolkit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto* form = new TForm1(nullptr);
    const std::string before = FormState(*form);
    try {
        ReadComponentFromText(text, form, TForm1::Published());
        if (gVerbose)
            std::fprintf(stderr, "loaded: %d components\n", form->ComponentCount());
    } catch (const EReadError& e) {
        if (gVerbose)
            std::fprintf(stderr, "read error: %s\n", e.Message().c_str());
        CheckError(text, e.Message());
        if (std::string after = FormState(*form); after != before)
            Finding("a failed read changed the form", e.Message() + "\nbefore:\n" + before + "after:\n" + after);
    } catch (const std::exception& e) {
        Finding("the read threw something other than a read error", typeid(e).name() + std::string(": ") + e.what());
    }
    delete form;

    auto* plain = new TForm(nullptr);
    std::vector<TReadNote> notes;
    TReadOptions options;
    options.Mode = rmTolerant;
    options.Notes = &notes;
    options.CodePage = !text.empty() && (text[0] & 1) ? "GBK" : "";
    try {
        ReadFormLayout(text, plain, options);
        for (const TReadNote& note : notes)
            CheckError(text, "Layout error at line " + std::to_string(note.Line) + ", column " +
                                 std::to_string(note.Column) + ": " + note.Text);
    } catch (const EReadError& e) {
        CheckError(text, e.Message());
        // Beyond the syntax, only a root written 'inline' is refused.
        bool parses = false;
        try {
            parses = !SameText(formtext::Parse(text, true).keyword, "inline");
        } catch (const EReadError&) {
        }
        if (parses)
            Finding("the tolerant mode refused a layout it can parse", e.Message());
    } catch (const std::exception& e) {
        Finding("the tolerant read threw something other than a read error", typeid(e).name() + std::string(": ") + e.what());
    }
    delete plain;
    // Widgets the toolkit deletes later go now, or they would pile up (and
    // show as leaks) across runs.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
