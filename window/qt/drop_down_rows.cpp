// The style's own rows are as high as a menu's, about twice what the layout gives them; a
// delegate of the list's own sets the height, and the popup sizes itself from it.
#include "drop_down_rows.h"

#include <QComboBox>
#include <QStyledItemDelegate>

namespace {

class FixedRowHeight : public QStyledItemDelegate {
public:
    FixedRowHeight(int rowHeight, QObject* parent)
        : QStyledItemDelegate(parent)
        , rowHeight(rowHeight)
    {
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width(), rowHeight};
    }

private:
    int rowHeight;
};

}  // namespace

void SetDropDownRows(QComboBox* list, int rows, int rowHeight)
{
    list->setMaxVisibleItems(rows);
    list->setItemDelegate(new FixedRowHeight(rowHeight, list));
}
