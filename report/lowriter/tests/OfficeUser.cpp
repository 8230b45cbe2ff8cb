// A user at the test office's current document, for the tests of a report that the user's input must not
// reach. The input goes into the office's own event queue through its toolkit's robot, and from there the way
// that input from the window system takes: the document frame's events, the handlers registered with its
// controller, the document window's mouse and key handling, context menus. The office is the one on
// KURVEX_LO_PIPE.
//
//   office_user flood [K] clicks (single, double, right), drags and keys all over the current document's
//                       window until its standard input ends; then waits until the office has handled them
//                       all and prints how many it gave. K: the kinds to give, digits of 0-7 (all)
//   office_user type T  clicks into the current document and types T; exits 0 when the document's text then
//                       holds T, 3 when it does not
//   office_user front T once the office has handled its pending events, exits 0 when the document in front
//                       (its current component) holds T, 3 when it does not
//   office_user hold P  as a program writing a report: loads the plug-in P, opens a new report document,
//                       writes a heading, prints "ready" and waits for its standard input to end (or to be
//                       killed)
#include "report/lowriter/LoWriterApi.h"

#include <com/sun/star/awt/Key.hpp>
#include <com/sun/star/awt/KeyEvent.hpp>
#include <com/sun/star/awt/KeyModifier.hpp>
#include <com/sun/star/awt/MouseButton.hpp>
#include <com/sun/star/awt/MouseEvent.hpp>
#include <com/sun/star/awt/Toolkit.hpp>
#include <com/sun/star/awt/XToolkitExperimental.hpp>
#include <com/sun/star/awt/XToolkitRobot.hpp>
#include <com/sun/star/awt/XWindow.hpp>
#include <com/sun/star/bridge/UnoUrlResolver.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/text/XTextDocument.hpp>
#include <cppuhelper/bootstrap.hxx>
#include <osl/file.hxx>
#include <rtl/bootstrap.hxx>

#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>

using namespace css;
using rtl::OUString;

namespace {

OUString U(const std::string& text) { return OUString::fromUtf8(text.c_str()); }

uno::Reference<uno::XComponentContext> ConnectToOffice()
{
    OUString rc;
    osl::FileBase::getFileURLFromSystemPath(U(KX_LO_PROGRAM_DIR "/fundamentalrc"), rc);
    rtl::Bootstrap::setIniFilename(rc);
    const uno::Reference<uno::XComponentContext> local = cppu::defaultBootstrap_InitialComponentContext();
    const char* pipe = std::getenv("KURVEX_LO_PIPE");
    const std::string url = std::string("uno:pipe,name=") + (pipe != nullptr ? pipe : "") +
                            ";urp;StarOffice.ComponentContext";
    return uno::Reference<uno::XComponentContext>(bridge::UnoUrlResolver::create(local)->resolve(U(url)),
                                                  uno::UNO_QUERY_THROW);
}

struct Office {
    uno::Reference<uno::XComponentContext> Context;
    uno::Reference<awt::XToolkitRobot> Robot;
    uno::Reference<awt::XToolkitExperimental> Toolkit;
    uno::Reference<text::XTextDocument> Document;
    uno::Reference<awt::XWindow> Window;  // the document frame's component window
    sal_Int32 Width = 0;
    sal_Int32 Height = 0;
};

Office Open()
{
    Office o;
    o.Context = ConnectToOffice();
    const uno::Reference<awt::XToolkit2> toolkit = awt::Toolkit::create(o.Context);
    o.Robot.set(toolkit, uno::UNO_QUERY_THROW);
    o.Toolkit.set(toolkit, uno::UNO_QUERY_THROW);
    o.Document.set(frame::Desktop::create(o.Context)->getCurrentComponent(), uno::UNO_QUERY_THROW);
    const uno::Reference<frame::XModel> model(o.Document, uno::UNO_QUERY_THROW);
    o.Window = model->getCurrentController()->getFrame()->getComponentWindow();
    const awt::Rectangle area = o.Window->getPosSize();
    o.Width = area.Width;
    o.Height = area.Height;
    return o;
}

awt::MouseEvent Mouse(const Office& o, sal_Int32 x, sal_Int32 y, sal_Int16 buttons, sal_Int32 clicks)
{
    awt::MouseEvent event;
    event.Source = o.Window;
    event.X = x;
    event.Y = y;
    event.Buttons = buttons;
    event.ClickCount = clicks;
    return event;
}

void Click(const Office& o, sal_Int32 x, sal_Int32 y, sal_Int16 buttons = awt::MouseButton::LEFT,
           sal_Int32 clicks = 1)
{
    o.Robot->mousePress(Mouse(o, x, y, buttons, clicks));
    o.Robot->mouseRelease(Mouse(o, x, y, buttons, clicks));
}

void Drag(const Office& o, sal_Int32 x0, sal_Int32 y0, sal_Int32 x1, sal_Int32 y1)
{
    o.Robot->mousePress(Mouse(o, x0, y0, awt::MouseButton::LEFT, 1));
    for (int step = 1; step <= 4; ++step)
        o.Robot->mouseMove(
            Mouse(o, x0 + (x1 - x0) * step / 4, y0 + (y1 - y0) * step / 4, awt::MouseButton::LEFT, 0));
    o.Robot->mouseRelease(Mouse(o, x1, y1, awt::MouseButton::LEFT, 1));
}

void Key(const Office& o, sal_Int16 code, sal_Unicode ch = 0, sal_Int16 modifiers = 0)
{
    awt::KeyEvent event;
    event.Source = o.Window;
    event.KeyCode = code;
    event.KeyChar = ch;
    event.Modifiers = modifiers;
    o.Robot->keyPress(event);
    o.Robot->keyRelease(event);
}

void Type(const Office& o, const std::string& text)
{
    for (const char c : text) {
        if (c >= 'a' && c <= 'z')
            Key(o, sal_Int16(awt::Key::A + (c - 'a')), sal_Unicode(c));
        else if (c >= 'A' && c <= 'Z')
            Key(o, sal_Int16(awt::Key::A + (c - 'A')), sal_Unicode(c), awt::KeyModifier::SHIFT);
        else if (c >= '0' && c <= '9')
            Key(o, sal_Int16(awt::Key::NUM0 + (c - '0')), sal_Unicode(c));
        else if (c == ' ')
            Key(o, awt::Key::SPACE, ' ');
    }
}

// Every kind of input, over a grid of the window's points that meets headings, paragraphs, cells and
// pictures as the document grows and the view follows its end.
int Flood(const Office& o, const std::string& kinds)
{
    const auto x = [&](int i) { return sal_Int32(o.Width * (1 + i % 9) / 10); };
    const auto y = [&](int i) { return sal_Int32(o.Height * (1 + (i * 7) % 11) / 12); };
    std::atomic<bool> ended{false};
    std::thread stop([&ended] {
        while (std::cin.get() != EOF) {
        }
        ended = true;
    });
    int events = 0;
    for (int i = 0; !ended; ++i) {
        if (kinds.find(char('0' + i % 8)) == std::string::npos) continue;
        switch (i % 8) {
        case 0: Click(o, x(i), y(i)); break;
        case 1: Click(o, x(i), y(i), awt::MouseButton::LEFT, 2); break;
        case 2: Drag(o, x(i), y(i), x(i + 3), y(i + 5)); break;
        case 3: Type(o, "zq "); break;
        case 4: Key(o, awt::Key::RETURN); break;
        case 5: Key(o, awt::Key::BACKSPACE); break;
        case 6: Click(o, x(i), y(i), awt::MouseButton::RIGHT); break;
        case 7:
            Key(o, awt::Key::DELETE);
            Key(o, awt::Key::B, 'b', awt::KeyModifier::MOD1);  // bold
            break;
        }
        ++events;
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
    }
    stop.join();
    o.Toolkit->processEventsToIdle();
    std::printf("%d\n", events);
    return 0;
}

int TypeInto(const Office& o, const std::string& text)
{
    o.Window->setFocus();
    Key(o, awt::Key::END, 0, awt::KeyModifier::MOD1);  // to the document's end
    Type(o, text);
    o.Toolkit->processEventsToIdle();
    const OUString content = o.Document->getText()->getString();
    return content.indexOf(U(text)) >= 0 ? 0 : 3;
}

// Whether the document in front (the office's current component) holds text once the office has handled its
// pending events: the focus and the activation that follow a window asked to the front come as events.
int InFront(const std::string& text)
{
    const uno::Reference<uno::XComponentContext> context = ConnectToOffice();
    uno::Reference<awt::XToolkitExperimental>(awt::Toolkit::create(context), uno::UNO_QUERY_THROW)
        ->processEventsToIdle();
    const uno::Reference<text::XTextDocument> document(frame::Desktop::create(context)->getCurrentComponent(),
                                                       uno::UNO_QUERY);
    return document.is() && document->getText()->getString().indexOf(U(text)) >= 0 ? 0 : 3;
}

int Hold(const std::string& plugin)
{
    void* library = dlopen(plugin.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        std::fprintf(stderr, "%s\n", dlerror());
        return 2;
    }
    using Entry = const kx::lowriter::LoWriterApi* (*)();
    const auto entry = reinterpret_cast<Entry>(dlsym(library, kx::lowriter::kLoWriterEntryPoint));
    const kx::lowriter::LoWriterApi* api = entry != nullptr ? entry() : nullptr;
    std::string error;
    if (api == nullptr || !api->Connect({}, false, nullptr, nullptr, &error) || !api->UseNewTextDocument(&error) ||
        !api->AddHeading("Held", 1, &error)) {
        std::fprintf(stderr, "cannot write the report: %s\n", error.c_str());
        return 2;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    while (std::cin.get() != EOF) {
    }
    return 0;
}

}  // namespace

int main(int argc, char* argv[])
{
    const std::string mode = argc > 1 ? argv[1] : "";
    try {
        if (mode == "front" && argc > 2) return InFront(argv[2]);
        if (mode == "hold" && argc > 2) return Hold(argv[2]);
        if (mode == "flood") return Flood(Open(), argc > 2 ? argv[2] : "01234567");
        if (mode == "type" && argc > 2) return TypeInto(Open(), argv[2]);
    } catch (const uno::Exception& e) {
        std::fprintf(stderr, "office error: %s\n", e.Message.toUtf8().getStr());
        return 2;
    }
    std::fprintf(stderr, "usage: office_user flood | type TEXT | front TEXT | hold PLUGIN\n");
    return 2;
}
