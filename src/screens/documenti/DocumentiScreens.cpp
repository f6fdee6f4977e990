/*
 * Ties the document screens to the shell and opens them. registerAll stores the factories for the
 * list page and for the document detail, and gives the detail its row editor. A new document is
 * created first and then handed to showDocumentDetail, which wraps it in a shared pointer, the
 * form the detail factory tests first.
 */
#include "screens/documenti/DocumentiScreens.h"

#include "models/NuovoDocumento.h"
#include "screens/documenti/DocumentiDetails.h"
#include "screens/documenti/DocumentiEditRowPagesDialog.h"
#include "screens/documenti/DocumentiFragment.h"
#include "shell/DetailPage.h"
#include "shell/ScaffoldBloc.h"
#include "shell/ScreenRegistry.h"
#include "shell/WidgetViewContext.h"

#include <QPointer>

void DocumentiScreens::registerAll() {
    ScreenRegistry::setPage(NavigationHomePage::PAGE_DOCUMENTI, [](ScaffoldBloc& scaffoldBloc) -> QWidget* {
        BaseListFragment view;
        view.scaffoldBloc = &scaffoldBloc;
        return new DocumentiFragment(view, {});
    });
    DocumentiDetails::setRowEditor([](QWidget* context, std::shared_ptr<DocT> doc, DocR row) {
        return DocumentiEditRowPagesDialog::show(context, *doc, std::move(row));
    });
    ScreenRegistry::setDetail(detailKind,
                              [](const std::any& model, bool, ScaffoldBloc& scaffoldBloc) -> QWidget* {
                                  // Callers hand the document by value or shared.
                                  std::shared_ptr<DocT> doc;
                                  // The pointer form of any_cast gives null on another type
                                  // instead of throwing. The match is exact, so a shared pointer
                                  // to a const DocT would not be found. A shared document is used
                                  // as it is, while one passed by value is copied and the caller's
                                  // own stays untouched.
                                  if (const auto* shared = std::any_cast<std::shared_ptr<DocT>>(&model))
                                      doc = *shared;
                                  else if (const auto* value = std::any_cast<DocT>(&model))
                                      doc = std::make_shared<DocT>(*value);
                                  // Reached with any other type and also with a shared pointer
                                  // that is itself null.
                                  if (!doc)
                                      return nullptr;
                                  return new DocumentiDetails(std::move(doc), &scaffoldBloc);
                              });
}

QCoro::Task<std::any> DocumentiScreens::showDocumentDetail(QWidget* context, DocT doc) {
    auto pushing = DetailPage::push(context, detailKind, std::make_shared<DocT>(std::move(doc)));
    co_return co_await std::move(pushing);
}

QCoro::Task<> DocumentiScreens::showNewDocument(QWidget* context, QVariantMap filters) {
    QPointer<QWidget> guard(context);
    WidgetViewContext viewContext(context);
    auto creating = NuovoDocumento::initializeNewDocument(viewContext, std::move(filters));
    std::optional<DocT> doc = co_await std::move(creating);
    // The context may be destroyed while the user chooses the type and the party, and the detail
    // needs it to open on.
    if (!guard || !doc)
        co_return;
    auto showing = showDocumentDetail(context, std::move(*doc));
    co_await std::move(showing);
}
