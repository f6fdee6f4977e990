#pragma once

#include "data/ListModelBloc.h"
#include "support/CompanyDbFixture.h"
#include "support/ParamsFixture.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <memory>

// A company database of the test with, on request, this device's server parameters loaded.
class MasterDataFixture : public ::testing::Test {
protected:
    ~MasterDataFixture() override;

    // Writes this device's parameters row with the given columns and loads it as the current parameters.
    void loadParams(const QVariantMap& columns = {});

    // The rows the list shows after its first fetch.
    template <typename T> static QList<T> firstPage(ListModelBloc<T>& bloc) {
        bloc.post(ListModelEvent::fetch(-1, true, false));
        processEventsUntil([&] { return bloc.state().isLoaded(); });
        return values<T>(bloc.items());
    }

    // The rows the list shows after asking for its next page.
    template <typename T> static QList<T> nextPage(ListModelBloc<T>& bloc) {
        const int before = bloc.itemsCount();
        processEventsFor(ListModelBlocBase::throttleInterval * 2);
        bloc.post(ListModelEvent::fetch(before, true, false));
        processEventsUntil([&] { return bloc.itemsCount() > before || bloc.state().hasReachedMax(); });
        return values<T>(bloc.items());
    }

    template <typename T> static QList<T> values(const typename ListModelBloc<T>::Items& items) {
        QList<T> rows;
        for (const auto& item : items)
            rows << *item;
        return rows;
    }

    // The codes of the records, in order.
    template <typename T> static QStringList codes(const QList<T>& records) {
        QStringList result;
        for (const T& record : records)
            result << record.codice;
        return result;
    }

    CompanyDbFixture company;
    std::unique_ptr<ParamsFixture> params;
};
