#pragma once
// The handle of one snapshot listener. Destroying it (or calling remove()) removes the listener:
// after that its callback never runs again, even for a snapshot already queued. Move-only; an
// empty handle does nothing. GUI thread only.
#include <QPointer>

namespace db {

class Database;

class ListenerRegistration {
public:
    ListenerRegistration() = default;
    ListenerRegistration(Database *db, int id);
    ListenerRegistration(ListenerRegistration &&o) noexcept;
    ListenerRegistration &operator=(ListenerRegistration &&o) noexcept;
    ListenerRegistration(const ListenerRegistration &) = delete;
    ListenerRegistration &operator=(const ListenerRegistration &) = delete;
    ~ListenerRegistration() { remove(); }

    void remove();
    bool active() const;

private:
    QPointer<Database> m_db;
    int m_id = 0;
};

} // namespace db
