#pragma once

#include "core/SelectionType.h"
#include "shell/BaseListFragment.h"
#include "shell/NavigationHomePage.h"

#include <QCoro/QCoroTask>
#include <QWidget>
#include <any>
#include <functional>

class ScaffoldBloc;

// The screens of the layer above the shell, which registers them here at start-up: the drawer pages
// of the home page, the lists of the selection page, the bodies of the detail host and the pictures'
// download that follows a data update. A place with nothing registered keeps its empty body.
class ScreenRegistry {
public:
    using PageBuilder = std::function<QWidget*(ScaffoldBloc&)>;
    using SelectBuilder = std::function<QWidget*(const BaseListFragment&)>;
    // The record the host shows and its flag (`returnModel` of the article detail).
    using DetailBuilder = std::function<QWidget*(const std::any& model, bool flag, ScaffoldBloc&)>;
    using ImagesDownload = std::function<QCoro::Task<>(QWidget* context)>;

    static void setPage(NavigationHomePage page, PageBuilder builder);
    static void setSelect(SelectionType type, SelectBuilder builder);
    static void setDetail(int kind, DetailBuilder builder);
    static void setImagesDownload(ImagesDownload download);

    // The registered screen, or null when none is registered.
    static QWidget* buildPage(NavigationHomePage page, ScaffoldBloc& scaffoldBloc);
    static QWidget* buildSelect(SelectionType type, const BaseListFragment& view);
    static QWidget* buildDetail(int kind, const std::any& model, bool flag, ScaffoldBloc& scaffoldBloc);
    // Brings the article pictures up to date over the context; nothing when none is registered.
    static QCoro::Task<> downloadImages(QWidget* context);

    // Forgets every registration (tests).
    static void reset();
};
