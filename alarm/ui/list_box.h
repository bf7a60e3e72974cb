#pragma once

#include "appointment_list.h"

#include <QAbstractListModel>
#include <QListView>
#include <functional>

namespace alrm {

// Shows an AppointmentList; rows follow its changes.
class AppointmentModel : public QAbstractListModel {
    Q_OBJECT

public:
    explicit AppointmentModel(const AppointmentList& list, QObject* parent);
    int rowCount(const QModelIndex& parent) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    void BeginInsert(int row) { beginInsertRows({}, row, row); }
    void EndInsert() { endInsertRows(); }
    void BeginRemove(int row) { beginRemoveRows({}, row, row); }
    void EndRemove() { endRemoveRows(); }

private:
    const AppointmentList& list_;
};

// The list control of the main window: keeps the list's selection, scrolls
// horizontally over the list's scroll width (not over its widest line), and hands Return, Insert and
// Delete to the window instead of handling them itself.
class ListBox : public QListView, private AppointmentList::Observer {
    Q_OBJECT

public:
    enum class Key { Return, Insert, Delete };

    ListBox(AppointmentList& list, std::function<void(Key)> onKey, QWidget* parent);
    ~ListBox() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void updateGeometries() override;

private:
    void BeginInsert(int index) override;
    void EndInsert() override;
    void BeginRemove(int index) override;
    void EndRemove() override;
    void SelectionChanged(int index) override;
    void ScrollWidthChanged(int pixels) override;
    void ShowSelection(int index);
    void ShowScrollBarsAsNeeded();

    AppointmentList& list_;
    std::function<void(Key)> onKey_;
    AppointmentModel* model_;
    bool following_ = false;
};

}  // namespace alrm
