// Puts a picture or a text on the office's own clipboard service as a transferable of ours, for the
// ".uno:Paste" that follows. The office calls the transferable back over the bridge, possibly on another
// thread while our thread waits in the dispatch, so it holds its own copy of the data and nothing else.
#pragma once

#include <com/sun/star/uno/XComponentContext.hpp>

#include <string>
#include <vector>

namespace kx::lowriter {

// Flavour "image/png" with the bytes as a byte sequence.
void SetOfficeClipboardPng(const css::uno::Reference<css::uno::XComponentContext>& context,
                           const std::vector<unsigned char>& png);
// Flavour "text/plain;charset=utf-16" with the text as a string.
void SetOfficeClipboardText(const css::uno::Reference<css::uno::XComponentContext>& context,
                            const std::string& utf8);
// Empties the office's clipboard, so that it never calls back into a program that has gone.
void ClearOfficeClipboard(const css::uno::Reference<css::uno::XComponentContext>& context);

}  // namespace kx::lowriter
