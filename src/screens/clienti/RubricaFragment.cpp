#include "screens/clienti/RubricaFragment.h"

#include "screens/clienti/RubricaListItem.h"

RubricaFragment::RubricaFragment(BaseListFragment view, QWidget* parent)
    : BaseFragmentStateList<Contatti>(std::move(view), parent) {
    setObjectName(QStringLiteral("RubricaFragment"));
}

std::unique_ptr<ListModelBloc<Contatti>> RubricaFragment::createModelsBloc() {
    return Contatti::createProvider(view().additiveFilters.value_or(QVariantMap()));
}

QWidget* RubricaFragment::buildItem(const Contatti& item) {
    return new RubricaListItem(item);
}
