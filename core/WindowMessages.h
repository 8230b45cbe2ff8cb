#pragma once

// The numbers of the program's window messages. Core and fitting code post a few of them to the main window
// through the user-interface seam; the shell's message event and its receivers (shell/KxMessages.h) use the
// whole table. Where a number is also a command id, the message carries that command to the active page.

#include <cstdint>

namespace kx {

// Notification and control messages.
inline constexpr int32_t QVRM_REFRESHPAGES = 2049;    // not sent: no window handles it
inline constexpr int32_t QVRM_REFRESHPAGESEX = 2050;  // not sent: no window handles it
inline constexpr int32_t QVRM_ENABLECANCEL = 2060;
inline constexpr int32_t QVRM_ENABLEOK = 2061;
inline constexpr int32_t QVRM_ENABLERESET = 2062;
inline constexpr int32_t QVRM_CLOSEACTIVEPAGE = 2066;
inline constexpr int32_t QVRM_CLOSEGRAPHPAGES = 2067;
inline constexpr int32_t QVRM_CLOSEGRIDPAGES = 2068;
inline constexpr int32_t QVRM_CLOSEALLPAGES = 2069;
inline constexpr int32_t QVRM_SHOWERROR = 2072;
inline constexpr int32_t QVRM_EDITDATATITLES = 2101;
inline constexpr int32_t QVRM_ENABLECONTROLS = 2120;
inline constexpr int32_t QVRM_ENABLETABS = 2122;
inline constexpr int32_t QVRM_FITERROR = 2125;
inline constexpr int32_t QVRM_CLICKCOMMAND = 2187;
inline constexpr int32_t QVRM_ENABLECOMMAND = 2188;
inline constexpr int32_t QVRM_SHOWCOMMAND = 2189;
inline constexpr int32_t QVRM_STATUSPROGRESS = 2210;
inline constexpr int32_t QVRM_PROGRESSPOSITION = 2212;
inline constexpr int32_t QVRM_PROGRESSMAX = 2213;
inline constexpr int32_t QVRM_PROGRESSMIN = 2214;
inline constexpr int32_t QVRM_PROGRESSVISIBLE = 2215;
inline constexpr int32_t QVRM_SETINITIALIZEPENDING = 2231;
inline constexpr int32_t QVRM_SETCONTENTSPENDING = 2232;
inline constexpr int32_t QVRM_SETRECALCPENDING = 2233;
inline constexpr int32_t QVRM_SETDISPLAYPENDING = 2234;
inline constexpr int32_t QVRM_BEFOREPRINT = 2235;  // sent by Print to the active page before 2145; no page handles it yet
inline constexpr int32_t QVRM_STATUSPROGRESSVISIBLE = 2237;
inline constexpr int32_t QVRM_KEEPSTATUSTEXT = 2239;
inline constexpr int32_t QVRM_SETSTATUSTEXT = 2240;
inline constexpr int32_t QVRM_SHOWSTATUSLINE = 2241;
inline constexpr int32_t QVRM_TABENABLE = 2252;
inline constexpr int32_t QVRM_TABVISIBLE = 2253;
inline constexpr int32_t QVRM_TOGGLEAUTOSCALEGRAPH = 2266;
inline constexpr int32_t QVRM_UPDATEACTIVEPAGE = 2284;
inline constexpr int32_t QVRM_UPDATECAPTION = 2293;
inline constexpr int32_t QVRM_UPDATEMENU = 2294;
inline constexpr int32_t QVRM_UPDATEPRINT = 2295;
inline constexpr int32_t QVRM_VIEWDATA = 2308;

// Page commands: the number is the command id of the main window's action that posts it to the active page.
inline constexpr int32_t QVRM_EDITCOLDELETE = 2086;
inline constexpr int32_t QVRM_EDITCOLFILL = 2087;
inline constexpr int32_t QVRM_EDITCOLINSERT = 2088;
inline constexpr int32_t QVRM_EDITCOLMOVE = 2089;
inline constexpr int32_t QVRM_EDITCOPY = 2096;
inline constexpr int32_t QVRM_EDITCUT = 2098;
inline constexpr int32_t QVRM_EDITDATASORT = 2100;
inline constexpr int32_t QVRM_EDITDELETE = 2102;
inline constexpr int32_t QVRM_EDITROWDELETE = 2103;
inline constexpr int32_t QVRM_EDITPASTE = 2109;
inline constexpr int32_t QVRM_EDITPROPERTIES = 2110;
inline constexpr int32_t QVRM_EDITROWADD = 2111;
inline constexpr int32_t QVRM_EDITSELECTALL = 2118;
inline constexpr int32_t QVRM_EDITUNSELECTALL = 2119;
inline constexpr int32_t QVRM_FILEPAGEHEADER = 2143;
inline constexpr int32_t QVRM_FILEPAGESETUP = 2144;
inline constexpr int32_t QVRM_FILEPRINT = 2145;
inline constexpr int32_t QVRM_FILEPRINTPREVIEW = 2146;
inline constexpr int32_t QVRM_FILEPRINTTOCLPBRD = 2147;
inline constexpr int32_t QVRM_FILESAVE = 2149;
inline constexpr int32_t QVRM_FILESAVEAS = 2150;

}  // namespace kx
