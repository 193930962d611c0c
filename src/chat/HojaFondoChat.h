#pragma once
// The wallpaper picker: the presets of the current company (its own preset first while the
// company has a colour) as small chat previews with rounded corners, the one in use selected.
// "Usar fondo" writes the chosen preset to the user's member document through the directory and
// closes once written; a refused or failed write keeps the sheet open with a notice and changes
// nothing. Every conversation of the user shows the choice. GUI thread only.
#include <QDialog>
#include <QPointer>

class DirectorioStore;
class QLabel;
class QListView;
class QPushButton;
class QStandardItemModel;

class HojaFondoChat : public QDialog {
    Q_OBJECT
public:
    HojaFondoChat(DirectorioStore *dir, QString uid, QWidget *parent = nullptr);

    QListView *lista() const { return m_lista; }
    QPushButton *botonUsar() const { return m_usar; }
    QLabel *aviso() const { return m_aviso; }
    // The id of the selected preset, empty when none.
    QString elegido() const;
    // Selects the preset `id` (tests and the keyboard); false when it is not offered.
    bool elegir(const QString &id);
    void usar();

private:
    QPointer<DirectorioStore> m_dir;
    QString m_uid;
    QStandardItemModel *m_modelo = nullptr;
    QListView *m_lista = nullptr;
    QPushButton *m_usar = nullptr;
    QLabel *m_aviso = nullptr;
};
