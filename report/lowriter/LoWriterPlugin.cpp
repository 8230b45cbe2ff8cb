// The plug-in's exported table: every entry catches what the office throws and answers a text instead (or,
// for the entries without one, a neutral value), so that no exception and no office type reaches the
// program.
#include "report/lowriter/LoWriterApi.h"
#include "report/lowriter/OfficeSession.h"
#include "report/lowriter/Quietly.h"
#include "report/lowriter/WriterReport.h"

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/table/XCellRange.hpp>
#include <com/sun/star/text/XTextGraphicObjectsSupplier.hpp>
#include <com/sun/star/text/XTextTablesSupplier.hpp>
#include <com/sun/star/view/XSelectionSupplier.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/uno/Exception.hpp>

#include <exception>

namespace kx::lowriter {
namespace {

using namespace css;

// Every entry reaches the office through this one session object, so the connection and the report
// document carry over from one table call to the next.
OfficeSession& Session() { return OfficeSession::Instance(); }

// Whether the connection to the office is gone: the office ended (closed, crashed, killed) or was given up,
// and the bridge was disposed. Asked only after an office call failed; a bridge that is gone fails at once,
// a live office answers at once.
bool ConnectionLost()
{
    // Asking for the service manager is a cheap round trip. A disposed bridge throws
    // DisposedException and counts as lost. Any other failure counts as not lost, so it is not
    // misreported as the office having gone. With no context (never connected) the answer is
    // false.
    try {
        const uno::Reference<uno::XComponentContext> context = Session().Context();
        if (!context.is()) return false;
        context->getServiceManager();
        return false;
    } catch (const lang::DisposedException&) {
        return true;
    } catch (...) {
        return false;
    }
}

// Runs body; an exception becomes false with its text in *error. A body that answers false keeps the reason
// it gave in *error, if any. Either way, a connection that has gone makes the text kOfficeLost: the service
// layer turns many of the office's failures into false by itself.
template <class Body>
bool Guarded(std::string* error, Body body)
{
    // The text is gathered outside the try, so that the lost check after the catches covers all
    // three kinds of exception alike.
    std::string text;
    try {
        // Clearing first means a true answer leaves no stale text from an earlier call. A body
        // that answers false without a reason then leaves the text empty, unless the connection
        // has gone.
        if (error != nullptr) error->clear();
        if (body()) return true;
        if (ConnectionLost() && error != nullptr) *error = kOfficeLost;
        return false;
    } catch (const uno::Exception& e) {
        text = ToUtf8(e.Message);
        // A UNO exception with an empty message still gets a text, so the program never sees false
        // with nothing in LastError.
        if (text.empty()) text = "office error";
    } catch (const std::exception& e) {
        text = e.what();
    } catch (...) {
        text = "unknown failure";
    }
    // A lost connection outranks the exception's own message: the client keys on kOfficeLost.
    if (ConnectionLost()) text = kOfficeLost;
    if (error != nullptr) *error = text;
    return false;
}

bool NeedReport(std::string* error)
{
    // Entries that write into the report chain this with && in front of Guarded. Without a report
    // document they fail with this text and never touch the office.
    if (Session().ReportComponent().is()) return true;
    if (error != nullptr) *error = "no report document";
    return false;
}

bool Connect(const std::string& programFolder, bool mayStart, bool (*processEvents)(), long* startedPid,
             std::string* error)
{
    const bool ok =
        Guarded(error, [&] { return Session().Connect(programFolder, mayStart, processEvents, startedPid); });
    // Any failure text, even kOfficeLost from Guarded, is replaced by one of two fixed texts. The
    // client can then tell a wait given up from every other failure.
    if (!ok && error != nullptr) *error = Session().WaitGivenUp() ? kConnectionGivenUp : kConnectionImpossible;
    return ok;
}

bool IsConnected()
{
    // An exception while asking reads as not connected.
    return Quietly([] { return Session().IsConnected(); }, false);
}

// Each step on its own: the state of an office given up ends also when dropping the connection failed.
void Disconnect()
{
    QuietlyDo([] { Session().Disconnect(); });
    QuietlyDo([] { Session().EndGiveUp(); });
}

bool UseCurrentTextDocument(std::string* error)
{
    return Guarded(error, [&] {
        uno::Reference<lang::XComponent> component;
        // When the current component is not a text document, the entry answers false with an empty
        // error, unless the connection has gone.
        if (!Session().OfficeCurrentIsTextDocument(component)) return false;
        Session().SetReportDocument(component);
        return true;
    });
}

bool UseNewTextDocument(std::string* error)
{
    return Guarded(error, [&] {
        uno::Reference<lang::XComponent> component;
        // The kind is checked again on the document that came back, so a document of another kind
        // is never set as the report.
        if (!Session().OfficeNewDocument(component, 2) || !OfficeSession::OfficeDocumentIsKind(component, 2))
            return false;
        Session().SetReportDocument(component);
        return true;
    });
}

bool RetryCurrentTextDocument(int* attempts, std::string* error)
{
    return Guarded(error, [&] {
        uno::Reference<lang::XComponent> component;
        // attempts is handed on to the session as it is. The component found is kept only when it
        // passes the same kind check as a new document.
        if (!Session().OfficeGetCurrentComponent(component, attempts) ||
            !OfficeSession::OfficeDocumentIsKind(component, 2))
            return false;
        Session().SetReportDocument(component);
        return true;
    });
}

bool ShowReportDocument(std::string* error)
{
    // The entry fails only when showing throws; a window that cannot be brought to the front
    // without an exception still answers true.
    return NeedReport(error) && Guarded(error, [&] {
               Session().ShowReportWindow();
               return true;
           });
}

void ReleaseReportDocument()
{
    // Nothing is reported: an exception is swallowed, so the close that follows can still
    // disconnect.
    QuietlyDo([] { Session().ReleaseReportDocument(); });
}

bool AddHeading(const std::string& text, int level, std::string* error)
{
    return NeedReport(error) && Guarded(error, [&] {
               WriterAddHeading(Session(), text, level);
               return true;
           });
}

bool AddGraph(const std::vector<unsigned char>& png, std::string* error)
{
    return NeedReport(error) && Guarded(error, [&] {
               WriterAddGraph(Session(), png);
               return true;
           });
}

bool AddTable(int kind, const std::string& text, std::string* error)
{
    // The range is checked before the cast to TableKind, so WriterAddTable only sees values from
    // LoTableLeft to LoTableRight. A value outside it, e.g. a negative one, fails before the
    // report document is even looked at.
    if (kind < LoTableLeft || kind > LoTableRight) {
        if (error != nullptr) *error = "unknown table kind";
        return false;
    }
    return NeedReport(error) && Guarded(error, [&] {
               WriterAddTable(Session(), static_cast<TableKind>(kind), text);
               return true;
           });
}

bool OfficeVersion(std::string* version, std::string* error)
{
    return Guarded(error, [&] {
        std::string text;
        // The version is written even on failure (possibly as empty text). The failure text is
        // kConnectionImpossible, unless Guarded then finds the connection lost and puts
        // kOfficeLost.
        const bool ok = Session().GetLibreOfficeVersion(text);
        if (version != nullptr) *version = text;
        if (!ok && error != nullptr) *error = kConnectionImpossible;
        return ok;
    });
}

bool StoreReportDocument(const std::string& url, const std::string& filterName, std::string* error)
{
    return NeedReport(error) && Guarded(error, [&] {
               // A report component without XStorable throws here, and Guarded turns that into
               // false with the office's message.
               const uno::Reference<frame::XStorable> storable(Session().ReportComponent(), uno::UNO_QUERY_THROW);
               // The only store argument is the filter name. storeToURL writes a copy to url and
               // leaves the document's own location as it is.
               uno::Sequence<beans::PropertyValue> args(1);
               args.getArray()[0].Name = "FilterName";
               args.getArray()[0].Value <<= ToOUString(filterName);
               storable->storeToURL(ToOUString(url), args);
               return true;
           });
}

bool TextWidth(int* width, std::string* error)
{
    return NeedReport(error) && Guarded(error, [&] {
               *width = ReportTextWidth(Session());
               return true;
           });
}

bool InsertBookmarkAtEnd(const std::string& name, std::string* error)
{
    return NeedReport(error) && Guarded(error, [&] {
               // The cursor goes to the end of the text first, so the bookmark marks where the
               // report ends at this moment.
               Session().WriterCursorToEnd(false);
               Session().WriterInsertBookmark(name, false);
               return true;
           });
}

bool PlaceViewCursor(int place, std::string* error)
{
    return NeedReport(error) && Guarded(error, [&] {
               const uno::Reference<lang::XComponent>& document = Session().ReportComponent();
               const uno::Reference<text::XTextViewCursor>& cursor = Session().ReportCursor();
               // place picks one of three targets. Any other value answers false with an empty
               // error.
               switch (place) {
               case LoCursorAtStart:
                   cursor->gotoRange(Session().ReportText()->getStart(), false);
                   return true;
               case LoCursorInFirstTable: {
                   const uno::Reference<text::XTextTablesSupplier> supplier(document, uno::UNO_QUERY_THROW);
                   const uno::Reference<container::XIndexAccess> tables(supplier->getTextTables(),
                                                                        uno::UNO_QUERY_THROW);
                   // With no table in the document, getByIndex(0) throws, and the entry answers
                   // false with the office's text.
                   const uno::Reference<table::XCellRange> cells(tables->getByIndex(0), uno::UNO_QUERY_THROW);
                   // Cell (0, 0) is the table's top-left cell; the view cursor is put at its
                   // start.
                   const uno::Reference<text::XText> cell(cells->getCellByPosition(0, 0), uno::UNO_QUERY_THROW);
                   cursor->gotoRange(cell->getStart(), false);
                   return true;
               }
               case LoCursorOnLastPicture: {
                   const uno::Reference<text::XTextGraphicObjectsSupplier> supplier(document,
                                                                                    uno::UNO_QUERY_THROW);
                   const uno::Reference<container::XIndexAccess> graphics(supplier->getGraphicObjects(),
                                                                          uno::UNO_QUERY_THROW);
                   const uno::Reference<frame::XModel> model(document, uno::UNO_QUERY_THROW);
                   const uno::Reference<view::XSelectionSupplier> selection(model->getCurrentController(),
                                                                            uno::UNO_QUERY_THROW);
                   // The last picture has index count - 1. With no pictures the index is -1,
                   // getByIndex throws, and the answer is false. Otherwise the selection's own
                   // answer becomes the entry's answer.
                   return bool(selection->select(graphics->getByIndex(graphics->getCount() - 1)));
               }
               default:
                   return false;
               }
           });
}

bool NewOfficeDocument(int kind, std::string* error)
{
    return Guarded(error, [&] {
        uno::Reference<lang::XComponent> component;
        // The new document is not kept as the report: the reference is dropped when the lambda
        // ends.
        return Session().OfficeNewDocument(component, kind);
    });
}

bool LoadOfficeDocument(const std::string& url, std::string* error)
{
    return Guarded(error, [&] {
        const uno::Reference<frame::XDesktop2> desktop = frame::Desktop::create(Session().Context());
        // "_blank" opens the document in a new frame with no load arguments. The answer is whether
        // a component came back.
        return desktop->loadComponentFromURL(ToOUString(url), "_blank", 0, {}).is();
    });
}

bool CloseAllDocuments(std::string* error)
{
    return Guarded(error, [&] { return Session().CloseAllDocuments(); });
}

bool TerminateOffice(std::string* error)
{
    return Guarded(error, [&] {
        // True unless the request throws; whether the office really ends is not waited for here.
        Session().TerminateOffice();
        return true;
    });
}

// Aggregate initialisation is positional, so the entries must stand in the order of LoWriterApi's
// fields, with the version first. The lambdas give neutral values on failure: 0 steps, 0 returned
// calls, 0 for no process id, and -1 for CPU time unknown, as the client expects.
const LoWriterApi Table = {
    kLoWriterApiVersion,
    Connect,
    IsConnected,
    Disconnect,
    UseCurrentTextDocument,
    UseNewTextDocument,
    RetryCurrentTextDocument,
    ShowReportDocument,
    ReleaseReportDocument,
    AddHeading,
    AddGraph,
    AddTable,
    OfficeVersion,
    StoreReportDocument,
    TextWidth,
    InsertBookmarkAtEnd,
    NewOfficeDocument,
    CloseAllDocuments,
    TerminateOffice,
    [] { return Quietly([] { return Session().LastShowSteps(); }, 0); },
    PlaceViewCursor,
    [] { return Quietly([] { return Session().CallsReturned(); }, 0ul); },
    [] { QuietlyDo([] { Session().GiveUp(); }); },
    [] { return Quietly([] { return Session().OfficeProcessId(); }, 0l); },
    // Reads /proc; nothing of it may reach the program.
    [] { return Quietly([] { return Session().OfficeCpuMilliseconds(); }, -1ll); },
    LoadOfficeDocument,
    [](const std::function<void()>& hook) { QuietlyDo([&hook] { Session().WhenLiftingBlock(hook); }); },
};

}  // namespace
}  // namespace kx::lowriter

// extern "C" with default visibility keeps this name unmangled and exported, so the client can
// resolve it from the loaded library. The table is static and lives as long as the library stays
// loaded.
extern "C" __attribute__((visibility("default"))) const kx::lowriter::LoWriterApi* kurvex_lowriter_api()
{
    return &kx::lowriter::Table;
}
