/*
 * Holds one process-wide set of callbacks that build screens, so that the shell can show widgets
 * it does not know. The setters store a callback under an integer key, and the build functions
 * look it up and call it, giving null when there is none. A second registration for the same key
 * replaces the first.
 */
#include "shell/ScreenRegistry.h"

#include <QHash>

namespace {
struct Registrations {
    QHash<int, ScreenRegistry::PageBuilder> pages;
    QHash<int, ScreenRegistry::SelectBuilder> selects;
    QHash<int, ScreenRegistry::DetailBuilder> details;
    ScreenRegistry::ImagesDownload imagesDownload;
};

// Created at the first call, so a registration works even during another file's static
// initialisation.
Registrations& registrations() {
    static Registrations instance;
    return instance;
}
} // namespace

void ScreenRegistry::setPage(NavigationHomePage page, PageBuilder builder) {
    registrations().pages.insert(int(page), std::move(builder));
}

void ScreenRegistry::setSelect(SelectionType type, SelectBuilder builder) {
    registrations().selects.insert(int(type), std::move(builder));
}

void ScreenRegistry::setDetail(int kind, DetailBuilder builder) {
    registrations().details.insert(kind, std::move(builder));
}

void ScreenRegistry::setImagesDownload(ImagesDownload download) {
    registrations().imagesDownload = std::move(download);
}

QWidget* ScreenRegistry::buildPage(NavigationHomePage page, ScaffoldBloc& scaffoldBloc) {
    // An unknown key gives an empty std::function, which tests false.
    const auto builder = registrations().pages.value(int(page));
    return builder ? builder(scaffoldBloc) : nullptr;
}

QWidget* ScreenRegistry::buildSelect(SelectionType type, const BaseListFragment& view) {
    const auto builder = registrations().selects.value(int(type));
    return builder ? builder(view) : nullptr;
}

QWidget* ScreenRegistry::buildDetail(int kind, const std::any& model, bool flag, ScaffoldBloc& scaffoldBloc) {
    const auto builder = registrations().details.value(kind);
    return builder ? builder(model, flag, scaffoldBloc) : nullptr;
}

QCoro::Task<> ScreenRegistry::downloadImages(QWidget* context) {
    // The copy lives in the coroutine, so the callable and its captures survive the wait even if
    // reset() runs meanwhile.
    const ImagesDownload download = registrations().imagesDownload;
    if (!download)
        co_return;
    auto downloading = download(context);
    co_await std::move(downloading);
}

void ScreenRegistry::reset() {
    registrations() = {};
}
