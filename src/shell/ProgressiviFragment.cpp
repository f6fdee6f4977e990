/*
 * Lists counters as rows of key and value and lets a tap change the value. createModelsBloc()
 * supplies the records and buildItem() the row widgets; a tapped row starts editValue(), which
 * asks for a number, puts it into the shared record, saves it and redraws the rows.
 */
#include "shell/ProgressiviFragment.h"

#include "shell/WidgetViewContext.h"
#include "widgets/AppColors.h"
#include "widgets/DialogsCommon.h"
#include "widgets/InkWell.h"
#include "widgets/TextPrezzo.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>

ProgressiviFragment::ProgressiviFragment(BaseListFragment view, QWidget* parent)
    : BaseFragmentStateList<Progressivi>(std::move(view), parent) {}

std::unique_ptr<ListModelBloc<Progressivi>> ProgressiviFragment::createModelsBloc() {
    return Progressivi::createProvider();
}

QWidget* ProgressiviFragment::buildItem(const Progressivi& item) {
    auto* row = new InkWell;
    row->setObjectName(QStringLiteral("progressivoRow"));
    row->setFixedHeight(56);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(16, 0, 16, 0);
    auto* key = new QLabel(item.chiave);
    key->setObjectName(QStringLiteral("rowText"));
    QFont font = key->font();
    font.setPixelSize(16);
    key->setFont(font);
    layout->addWidget(key, 1);
    auto* value = new TextPrezzo(QString::number(item.prog), AppColors::neutralTextColor, 18);
    value->setObjectName(QStringLiteral("progValue"));
    layout->addWidget(value);
    // The row captures the key, not the record, so editValue() looks the counter up in the list as
    // it stands at the tap.
    connect(row, &InkWell::tapped, this, [this, chiave = item.chiave] { editValue(chiave); });
    return row;
}

QCoro::Task<> ProgressiviFragment::editValue(QString chiave) {
    QPointer<ProgressiviFragment> self(this);
    const int index = modelsBloc().indexWhere([&chiave](const Progressivi& p) { return p.chiave == chiave; });
    if (index < 0)
        co_return;
    // The shared pointer keeps the counter alive through both waits, even if the list drops it
    // meanwhile.
    const std::shared_ptr<Progressivi> counter = modelsBloc().items().at(index);
    auto dialog = integerDialog(this, counter->prog);
    const std::optional<qint64> value = co_await std::move(dialog);
    if (!self || !value)
        co_return;
    counter->prog = *value;
    // The handler only notes the message; it is shown after the test that the fragment still
    // exists.
    std::optional<QString> failure;
    try {
        auto save = counter->save();
        co_await std::move(save);
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    if (!self)
        co_return;
    if (failure)
        WidgetViewContext(this).toastError(*failure);
    redrawCells();
}
