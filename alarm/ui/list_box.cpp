#include "list_box.h"

#include "qt_text.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <algorithm>
#include <utility>

namespace alrm {

AppointmentModel::AppointmentModel(const AppointmentList& list, QObject* parent)
    : QAbstractListModel(parent), list_(list)
{
}

int AppointmentModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : list_.LineCount();
}

QVariant AppointmentModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    return desktop::ToQString(list_.LineText(index.row()));
}

ListBox::ListBox(AppointmentList& list, std::function<void(Key)> onKey, QWidget* parent)
    : QListView(parent), list_(list), onKey_(std::move(onKey)), model_(new AppointmentModel(list, this))
{
    setModel(model_);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setTextElideMode(Qt::ElideNone);
    setFrameShape(QFrame::NoFrame);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        if (!following_)
            list_.Select(current.isValid() ? current.row() : -1);
    });
    list_.SetObserver(this);
}

ListBox::~ListBox()
{
    list_.SetObserver(nullptr);
}

void ListBox::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        onKey_(Key::Return);
        break;
    case Qt::Key_Insert:
        onKey_(Key::Insert);
        break;
    case Qt::Key_Delete:
        onKey_(Key::Delete);
        break;
    default:
        QListView::keyPressEvent(event);
    }
}

// The horizontal range comes from the list's scroll width, not from the lines.
void ListBox::updateGeometries()
{
    QListView::updateGeometries();
    horizontalScrollBar()->setRange(0, std::max(0, list_.ScrollWidth() - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
}

void ListBox::BeginInsert(int index)
{
    following_ = true;
    model_->BeginInsert(index);
}

void ListBox::EndInsert()
{
    model_->EndInsert();
    ShowSelection(list_.Selection());
}

void ListBox::BeginRemove(int index)
{
    following_ = true;
    model_->BeginRemove(index);
}

void ListBox::EndRemove()
{
    model_->EndRemove();
    ShowSelection(list_.Selection());
}

void ListBox::SelectionChanged(int index)
{
    ShowSelection(index);
}

void ListBox::ScrollWidthChanged(int)
{
    updateGeometries();
}

void ListBox::ShowSelection(int index)
{
    following_ = true;
    if (index < 0)
        selectionModel()->clear();
    else
        selectionModel()->setCurrentIndex(model_->index(index), QItemSelectionModel::ClearAndSelect);
    following_ = false;
}

}  // namespace alrm
