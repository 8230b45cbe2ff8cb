/*
 * Wraps a PNG's bytes or a UTF-8 text, converted to an office string, in a transferable that
 * offers exactly one flavour and holds its own copy of the data. That transferable is set as the
 * contents of the office's system clipboard service in the given context; clearing sets no
 * contents at all. The office later asks for the data through the flavour checks below, which
 * compare only the main MIME type. The caller must set the contents before the paste it prepares.
 */
#include "report/lowriter/OfficeClipboard.h"

#include "report/lowriter/OfficeSession.h"

#include <com/sun/star/datatransfer/UnsupportedFlavorException.hpp>
#include <com/sun/star/datatransfer/XTransferable.hpp>
#include <com/sun/star/datatransfer/clipboard/SystemClipboard.hpp>
#include <cppuhelper/implbase1.hxx>

namespace kx::lowriter {

using namespace css;
using rtl::OUString;

namespace {

// The flavour and data are fixed at construction and const, so calls arriving on another thread
// only read them.
class OwnTransferable : public cppu::WeakImplHelper1<datatransfer::XTransferable> {
public:
    OwnTransferable(const datatransfer::DataFlavor& flavor, const uno::Any& data) : Flavor(flavor), Data(data) {}

    uno::Any SAL_CALL getTransferData(const datatransfer::DataFlavor& flavor) override
    {
        // A flavour with another main type is refused with the standard exception, not an empty
        // Any.
        if (!isDataFlavorSupported(flavor)) throw datatransfer::UnsupportedFlavorException();
        return Data;
    }
    uno::Sequence<datatransfer::DataFlavor> SAL_CALL getTransferDataFlavors() override
    {
        uno::Sequence<datatransfer::DataFlavor> flavors(1);
        flavors.getArray()[0] = Flavor;
        return flavors;
    }
    // Example: the office asking "text/plain; charset=UTF-16" against our
    // "text/plain;charset=utf-16" compares "text/plain" with "text/plain" and matches. Only the
    // asked type is trimmed.
    sal_Bool SAL_CALL isDataFlavorSupported(const datatransfer::DataFlavor& flavor) override
    {
        // The office asks with its own parameters (charset spelled differently); the main type decides.
        return flavor.MimeType.getToken(0, ';').trim().equalsIgnoreAsciiCase(Flavor.MimeType.getToken(0, ';'));
    }

private:
    const datatransfer::DataFlavor Flavor;
    const uno::Any Data;
};

void SetContents(const uno::Reference<uno::XComponentContext>& context,
                 const uno::Reference<datatransfer::XTransferable>& contents)
{
    // No clipboard owner is given, so nothing here is told when other contents replace ours.
    datatransfer::clipboard::SystemClipboard::create(context)->setContents(contents, nullptr);
}

}  // namespace

void SetOfficeClipboardPng(const uno::Reference<uno::XComponentContext>& context,
                           const std::vector<unsigned char>& png)
{
    // The sequence copies the bytes, so the caller's vector may go once this returns; the size is
    // narrowed to sal_Int32.
    const uno::Sequence<sal_Int8> bytes(reinterpret_cast<const sal_Int8*>(png.data()),
                                        static_cast<sal_Int32>(png.size()));
    const datatransfer::DataFlavor flavor("image/png", "PNG", cppu::UnoType<uno::Sequence<sal_Int8>>::get());
    SetContents(context, new OwnTransferable(flavor, uno::Any(bytes)));
}

void SetOfficeClipboardText(const uno::Reference<uno::XComponentContext>& context, const std::string& utf8)
{
    const datatransfer::DataFlavor flavor("text/plain;charset=utf-16", "Text", cppu::UnoType<OUString>::get());
    SetContents(context, new OwnTransferable(flavor, uno::Any(ToOUString(utf8))));
}

void ClearOfficeClipboard(const uno::Reference<uno::XComponentContext>& context)
{
    // Null contents leave the clipboard holding no transferable of ours.
    SetContents(context, nullptr);
}

}  // namespace kx::lowriter
