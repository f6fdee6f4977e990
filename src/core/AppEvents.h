/*
 * Defines what travels on the event bus when something in the application changes. Many of the
 * types are empty, so their class is the whole message and a listener has to fetch the new state
 * itself. The others carry the key of the changed record, a number, a code or a guid, and some add
 * flags that say how it changed. None holds the record itself, so a listener that needs its
 * contents must load them by the key.
 */
#pragma once

#include "core/AppEvent.h"
#include "core/ScannedCode.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <optional>

// The application's events: plain immutable records carried by the event bus.

struct AppPausedEvent : AppEvent {};
struct AppResumedEvent : AppEvent {};
struct OnLoggedInEvent : AppEvent {};
struct OnLoggedOutEvent : AppEvent {};
struct SettingsChanged : AppEvent {};
struct NetworkRemoteLocalChangedEvent : AppEvent {};
struct DatabaseUpdated : AppEvent {};
struct CurrentMagazzinoChangedEvent : AppEvent {};
struct ShowExtraChanged : AppEvent {};
struct ForceSync : AppEvent {};
struct MainDrawerShowHideEvent : AppEvent {};

struct NeedRefreshEvent : AppEvent {
    explicit NeedRefreshEvent(std::optional<QVariantMap> filters = std::nullopt)
        : filters(std::move(filters)) {}
    // None and an empty map are different values: NeedRefreshEvent() carries no filters at all,
    // while one made from QVariantMap{} carries a map without entries.
    std::optional<QVariantMap> filters;
};

struct OnFirstLayoutEvent : AppEvent {
    explicit OnFirstLayoutEvent(QObject* screen) : screen(screen) {}
    // A QPointer turns null when the screen is destroyed, so a listener that gets the event late
    // must check it before use.
    QPointer<QObject> screen;
};

struct BarcodeScannedEvent : AppEvent {
    // Whichever scanner sent it, the code's text is made one way.
    explicit BarcodeScannedEvent(const QString& text) : barcode(ScannedCode::text(text)) {}
    QString barcode;
};

struct ChangedArticoloEvent : AppEvent {
    // With only a code given, the event names no document and reports a change to an existing
    // item.
    ChangedArticoloEvent(QString codice, std::optional<qint64> docId = std::nullopt, bool isNew = false)
        : codice(std::move(codice)), docId(docId), isNew(isNew) {}
    QString codice;
    std::optional<qint64> docId; // the document in which the change happened
    bool isNew;
};

struct ChangedClienteFornitore : AppEvent {
    explicit ChangedClienteFornitore(QString fullKey, bool isNew = false)
        : fullKey(std::move(fullKey)), isNew(isNew) {}
    QString fullKey;
    bool isNew;
};

// The three flags have no defaults and share one type, so the compiler does not notice a swapped
// pair. ChangedDocEvent(7, false, true, false) reports document 7 as new and not deleted.
struct ChangedDocEvent : AppEvent {
    ChangedDocEvent(qint64 id, bool deleted, bool isNew, bool noSync)
        : id(id), deleted(deleted), isNew(isNew), noSync(noSync) {}
    qint64 id;
    bool deleted;
    bool isNew;
    bool noSync; // the change is the synchroniser's own marking
};

// Has the same shape as ChangedInvREvent, but the separate class lets a listener take one without
// the other.
struct ChangedInvTEvent : AppEvent {
    explicit ChangedInvTEvent(qint64 id) : id(id) {}
    qint64 id;
};

struct ChangedInvREvent : AppEvent {
    explicit ChangedInvREvent(qint64 id) : id(id) {}
    qint64 id;
};

struct ChangedVerificaDocEvent : AppEvent {
    explicit ChangedVerificaDocEvent(QString guid) : guid(std::move(guid)) {}
    QString guid;
};

struct ChangedVerificaDocDetailEvent : AppEvent {
    explicit ChangedVerificaDocDetailEvent(QString guid) : guid(std::move(guid)) {}
    QString guid;
};

struct ChangedVerificaDocLottiEvent : AppEvent {};

struct ChangedEtichetteEvent : AppEvent {
    explicit ChangedEtichetteEvent(qint64 id) : id(id) {}
    qint64 id;
};

// No id is carried, so a listener cannot tell from the event which record changed.
struct ChangedIncassoPagamentoEvent : AppEvent {};
