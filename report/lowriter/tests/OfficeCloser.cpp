// A second client of the test office that closes the current document while a report is written into it,
// as another program or a macro might. The office is the one on KURVEX_LO_PIPE.
//
//   office_closer N MS  takes the current document, then N times, every MS milliseconds, asks it (or on
//                       every second try its frame) to close, handing over the ownership; prints a line per
//                       try: "vetoed", "closed", or "gone" (the document was closed already). Then waits for
//                       its standard input to end and prints "open" or "closed": what became of the document.
#include <com/sun/star/bridge/UnoUrlResolver.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/util/CloseVetoException.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <cppuhelper/bootstrap.hxx>
#include <osl/file.hxx>
#include <rtl/bootstrap.hxx>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>

using namespace css;
using rtl::OUString;

namespace {

uno::Reference<uno::XComponentContext> ConnectToOffice()
{
    OUString rc;
    osl::FileBase::getFileURLFromSystemPath(OUString::fromUtf8(KX_LO_PROGRAM_DIR "/fundamentalrc"), rc);
    rtl::Bootstrap::setIniFilename(rc);
    const uno::Reference<uno::XComponentContext> local = cppu::defaultBootstrap_InitialComponentContext();
    const char* pipe = std::getenv("KURVEX_LO_PIPE");
    const std::string url = std::string("uno:pipe,name=") + (pipe != nullptr ? pipe : "") +
                            ";urp;StarOffice.ComponentContext";
    return uno::Reference<uno::XComponentContext>(
        bridge::UnoUrlResolver::create(local)->resolve(OUString::fromUtf8(url.c_str())), uno::UNO_QUERY_THROW);
}

const char* TryClose(const uno::Reference<util::XCloseable>& closeable)
{
    try {
        closeable->close(true);
        return "closed";
    } catch (const util::CloseVetoException&) {
        return "vetoed";
    } catch (const lang::DisposedException&) {
        return "gone";
    }
}

int Close(int tries, int ms)
{
    const uno::Reference<frame::XModel> model(frame::Desktop::create(ConnectToOffice())->getCurrentComponent(),
                                              uno::UNO_QUERY_THROW);
    const uno::Reference<util::XCloseable> document(model, uno::UNO_QUERY_THROW);
    const uno::Reference<util::XCloseable> frame(model->getCurrentController()->getFrame(), uno::UNO_QUERY_THROW);
    for (int i = 0; i < tries; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        std::printf("%s\n", TryClose(i % 2 == 0 ? document : frame));
        std::fflush(stdout);
    }
    while (std::cin.get() != EOF) {
    }
    bool open = true;
    try {
        open = model->getCurrentController().is();
    } catch (const lang::DisposedException&) {
        open = false;
    }
    std::printf("%s\n", open ? "open" : "closed");
    return 0;
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: office_closer TRIES MILLISECONDS\n");
        return 2;
    }
    try {
        return Close(std::atoi(argv[1]), std::atoi(argv[2]));
    } catch (const uno::Exception& e) {
        std::fprintf(stderr, "office error: %s\n", e.Message.toUtf8().getStr());
        return 2;
    }
}
