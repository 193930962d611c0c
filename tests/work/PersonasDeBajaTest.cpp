// A member given "Dar de baja" leaves every people picker of the work area, through the real
// screen, detail and sheets on a real service: the task sheet's "Añadir" of its three roles (new
// and edited), its subtasks' delegation, the detail's people menus and subtask menus, and the
// space's members sheet. Beto stays active; Ciro and Dora were given "Dar de baja", Dora while
// she was a responsible of the task and a member of the space: there she still shows, by name,
// among the current choices (and may be taken off), but she is offered nowhere.
#include "PantallaTrabajo.h"

#include "work/agenda/HojasEspacioTrabajo.h"
#include "work/detalle/DetalleTareaView.h"
#include "work/kit/PersonasTrabajo.h"
#include "work/kit/SelectorPersonasTrabajo.h"

#include "kit/SelectorGente.h"
#include "model/Documentos.h"
#include "support/CapturaPng.h"

#include <QMenu>
#include <QToolButton>

namespace {

// Four people, one space and one task are written to the service, and the helpers then turn what
// each picker shows into a plain list of texts, so both tests compare lists and not widgets. A
// helper that can't reach its sheet, menu or picker mostly answers with a text in brackets such as
// "(sin hoja)": the check for someone who is offered then fails, and its message says which step
// was missing. The sheets and the detail are opened by setting the model's state and waiting for
// the screen to follow, never by calling the screen.
struct PersonasDeBaja : Pantalla {
    void SetUp() override
    {
        // Goes first: it makes the model the wait below reads and the window that shows it.
        Pantalla::SetUp();
        // Beto's document has no "activo" at all, and the first test expects him to be offered: a
        // missing field has to count as active.
        ASSERT_TRUE(e.escribir("empresas/e1/usuarios/beto", doc::mapa({{"nombre", "Beto"}})));
        ASSERT_TRUE(e.escribir("empresas/e1/usuarios/ciro", doc::mapa({{"nombre", "Ciro"}, {"activo", db::Value(false)}})));
        ASSERT_TRUE(e.escribir("empresas/e1/usuarios/dora", doc::mapa({{"nombre", "Dora"}, {"activo", db::Value(false)}})));
        ASSERT_TRUE(e.escribir("empresas/e1/espacios/s1",
                               doc::mapa({{"nombre", "Obra"},
                                          {"creadorUid", db::Value(ana.toStdString())},
                                          {"admins", db::Value(db::Array{db::Value(ana.toStdString())})},
                                          {"miembros", db::Value(db::Array{db::Value(ana.toStdString()), db::Value("dora")})}})));
        // The subtask has no owner, and its id is the same text as the space's, "s1"; the two are
        // looked up in different places and don't meet.
        ASSERT_TRUE(crear("t1", doc::mapa({{"titulo", "Revisar el inventario"},
                                           {"estado", "Pendiente"},
                                           {"hecha", db::Value(false)},
                                           {"creadorUid", db::Value(ana.toStdString())},
                                           {"responsables", db::Value(db::Array{db::Value(ana.toStdString()), db::Value("dora")})},
                                           {"subtareas", db::Value(db::Array{doc::mapa({{"id", "s1"},
                                                                                         {"texto", "Contar cajas"},
                                                                                         {"hecha", db::Value(false)}})})}})));
        // The writes reach the model some turns later. The four people are the three written here
        // and the one already there, so those given "Dar de baja" do stay in the directory:
        // without them Dora could not be shown by name.
        ASSERT_TRUE(esperarQue([&] {
            return modelo->dir().personas().size() == 4 && modelo->tareas().tarea("t1") && modelo->espacios().espacios().size() == 1;
        }));
    }
    // The texts of a menu's entries (sections, separators and "A quien tenga la tarea" aside).
    static QStringList entradas(QMenu *m)
    {
        QStringList r;
        // A QMenu section is a separator action that carries a text, so this one check drops the
        // headings along with the plain lines.
        for (QAction *a : m->actions())
            if (!a->isSeparator() && a->text() != QStringLiteral("A quien tenga la tarea"))
                r << a->text();
        return r;
    }
    // A reparto menu's "Añadir" part: its entries before the "Quitar" section.
    static QStringList anadibles(QMenu *m)
    {
        QStringList r;
        for (QAction *a : m->actions()) {
            // The "Quitar" heading is found as a separator with that text; an ordinary entry
            // reading the same would not stop the loop. In a menu without that section every entry
            // counts as one to add.
            if (a->isSeparator() && a->text() == QStringLiteral("Quitar"))
                break;
            if (!a->isSeparator())
                r << a->text();
        }
        return r;
    }
    // The other half of anadibles. The flag is set again at each separator, so only the entries
    // under "Quitar" itself count: Beto, [Quitar], Yo, Dora gives Yo and Dora, and whatever
    // followed a later separator would be left out.
    static QStringList quitables(QMenu *m)
    {
        QStringList r;
        bool quitar = false;
        for (QAction *a : m->actions()) {
            if (a->isSeparator())
                quitar = a->text() == QStringLiteral("Quitar");
            else if (quitar)
                r << a->text();
        }
        return r;
    }
    // The people the picker's "Añadir" lists once clicked, by uid.
    static QStringList ofrecidos(SelectorPersonasTrabajo *s)
    {
        if (!s || !s->botonAnadir())
            return {QStringLiteral("(sin selector)")};
        // The list of people is asked for only after this click, as a user would reach it.
        QTest::mouseClick(s->botonAnadir(), Qt::LeftButton);
        if (!s->selector())
            return {QStringLiteral("(sin lista)")};
        // These are uids, not names, which is why the cases built on this helper look for "beto"
        // while those that read a menu look for "Beto".
        QStringList r;
        for (const Persona &p : s->selector()->modelo()->todas())
            r << p.id;
        // Closed once the ids are copied, so that no popup is left open over the next case.
        s->menu()->close();
        return r;
    }
    // The name is checked as well as the sheet's presence, since the sheet of an earlier state
    // would otherwise pass for the one asked for. False when it doesn't appear in time.
    bool abrirHoja(const HojaTrabajo &h, const QString &nombre)
    {
        modelo->setHoja(h);
        return esperarQue([&] { return pantalla->hoja() && pantalla->hoja()->objectName() == nombre; });
    }
    // A child of the open sheet, once built (the sheet builds its groups over a few turns).
    template <class T>
    T *enHoja(const QString &nombre)
    {
        // Set from inside the wait's condition: it keeps the last result of the search, so a child
        // that never appears comes back as null.
        T *w = nullptr;
        esperarQue([&] { return pantalla->hoja() && (w = pantalla->hoja()->findChild<T *>(nombre)) != nullptr; });
        return w;
    }
    // Waits until the sheet is really gone. Consecutive cases open sheets with the same object
    // name, and abrirHoja would take the one still closing for the new one.
    void cerrarHoja()
    {
        modelo->setHoja(std::nullopt);
        esperarQue([&] { return !pantalla->hoja(); });
    }
    // The body is read again at each try because it may be another widget, or show another task,
    // until the selection lands. When t1 is already selected and shown, the first try is enough.
    DetalleTareaView *abrirDetalle()
    {
        modelo->setTareaSel(QStringLiteral("t1"));
        DetalleTareaView *d = nullptr;
        esperarQue([&] {
            d = qobject_cast<DetalleTareaView *>(detalle->cuerpo());
            return d && d->tarea().id == QLatin1String("t1");
        });
        return d;
    }
};

} // namespace

TEST_F(PersonasDeBaja, NingunSelectorDelTrabajoOfreceAQuienSeDioDeBaja)
{
    // The closures below hold their own copy of this pointer and hand *t1 to the editing sheet, so
    // each of those sheets starts from the task as read here.
    const TareaPtr t1 = modelo->tareas().tarea("t1");
    ASSERT_TRUE(t1);
    const QStringList roles{QStringLiteral("selectorResponsables"), QStringLiteral("selectorCorresponsables"),
                            QStringLiteral("selectorObservadores")};
    // Each picker: what it offers (uids, or the names a menu reads).
    struct Caso {
        QString selector;
        // Runs in the loop at the end, not when the case is added. The closures therefore capture
        // the loop variables (rol, lista) by value: by then those are gone.
        std::function<QStringList()> ofrece;
        QString activo;   // someone it does offer, so the row is not empty by accident
    };
    // Thirteen cases in all: three roles in two sheets, the delegation of a subtask, three menus
    // of the detail, its two subtask menus and the space's members.
    QList<Caso> casos;
    for (const QString &rol : roles) {
        casos.append({QStringLiteral("hoja nueva · ") + rol,
                      [this, rol] {
                          if (!abrirHoja(HojaTrabajo{HojaTrabajo::Tipo::nuevaTarea}, QStringLiteral("hojaNuevaTarea")))
                              return QStringList{QStringLiteral("(sin hoja)")};
                          // Read before the sheet closes, as the picker is a child of it.
                          const QStringList r = ofrecidos(enHoja<SelectorPersonasTrabajo>(rol));
                          cerrarHoja();
                          return r;
                      },
                      QStringLiteral("beto")});
        casos.append({QStringLiteral("hoja de la tarea · ") + rol,
                      [this, rol, t1] {
                          if (!abrirHoja(HojaTrabajo{HojaTrabajo::Tipo::editarTarea, QStringLiteral("t1"), std::nullopt, false, *t1},
                                         QStringLiteral("hojaEditarTarea")))
                              return QStringList{QStringLiteral("(sin hoja)")};
                          const QStringList r = ofrecidos(enHoja<SelectorPersonasTrabajo>(rol));
                          cerrarHoja();
                          return r;
                      },
                      QStringLiteral("beto")});
    }
    // The subtask's delegation offers the task's people: Dora is a responsible of it.
    casos.append({QStringLiteral("hoja de la tarea · delegar una subtarea"),
                  [this, t1] {
                      if (!abrirHoja(HojaTrabajo{HojaTrabajo::Tipo::editarTarea, QStringLiteral("t1"), std::nullopt, false, *t1},
                                     QStringLiteral("hojaEditarTarea")))
                          return QStringList{QStringLiteral("(sin hoja)")};
                      auto *b = enHoja<QToolButton>(QStringLiteral("delegarSubtarea"));
                      // The menu is read without being opened, so its entries have to be there
                      // from when the button is built. The signed-in user reads as "Yo" in it, not
                      // by her name.
                      const QStringList r = b && b->menu() ? entradas(b->menu()) : QStringList{QStringLiteral("(sin menú)")};
                      cerrarHoja();
                      return r;
                  },
                  QStringLiteral("Yo")});
    for (const ListaGenteTarea lista :
         {ListaGenteTarea::responsables, ListaGenteTarea::corresponsables, ListaGenteTarea::observadores})
        casos.append({QStringLiteral("detalle · menú de personas %1").arg(int(lista)),
                      [this, lista] {
                          DetalleTareaView *d = abrirDetalle();
                          QMenu *m = d ? d->menuReparto(lista) : nullptr;
                          // Only the part that adds is taken: under "Quitar" the responsables menu
                          // rightly names Dora, and entradas would bring her in.
                          return m ? anadibles(m) : QStringList{QStringLiteral("(sin menú)")};
                      },
                      QStringLiteral("Beto")});
    casos.append({QStringLiteral("detalle · responsable de una subtarea"),
                  [this] {
                      DetalleTareaView *d = abrirDetalle();
                      auto *b = d ? d->findChild<QToolButton *>(QStringLiteral("opcionesSubtarea")) : nullptr;
                      if (!b)
                          return QStringList{QStringLiteral("(sin menú)")};
                      // Sent by hand, so that whatever the menu does on opening is done without a
                      // popup on the screen. The "Responsable" submenu is looked for only after
                      // it.
                      emit b->menu()->aboutToShow();
                      for (QAction *a : b->menu()->actions())
                          if (a->menu() && a->text() == QStringLiteral("Responsable"))
                              return entradas(a->menu());
                      return QStringList{QStringLiteral("(sin submenú)")};
                  },
                  QStringLiteral("Yo")});
    casos.append({QStringLiteral("detalle · para quién es la subtarea nueva"),
                  [this] {
                      DetalleTareaView *d = abrirDetalle();
                      auto *b = d ? d->findChild<QToolButton *>(QStringLiteral("duenoSubtarea")) : nullptr;
                      return b && b->menu() ? entradas(b->menu()) : QStringList{QStringLiteral("(sin menú)")};
                  },
                  QStringLiteral("Yo")});
    casos.append({QStringLiteral("integrantes del espacio"),
                  [this] {
                      if (!abrirHoja(HojaTrabajo{HojaTrabajo::Tipo::miembrosEspacio, QStringLiteral("s1")},
                                     QStringLiteral("hojaMiembros")))
                          return QStringList{QStringLiteral("(sin hoja)")};
                      auto *h = qobject_cast<MiembrosEspacioSheet *>(pantalla->hoja());
                      QStringList r;
                      // A row that starts with "+ " is someone who can be added, and the rest are
                      // not offers: "+ Beto" gives "Beto", while a member's row is skipped.
                      // Without a sheet the bracketed text is skipped too, and the empty list
                      // fails the check for Beto.
                      for (const QString &f : h ? h->textosFilas() : QStringList{QStringLiteral("(sin hoja)")})
                          if (f.startsWith(QStringLiteral("+ ")))
                              r << f.mid(2);
                      cerrarHoja();
                      return r;
                  },
                  QStringLiteral("Beto")});

    // The checks don't stop the test, so one run reports every picker that fails, each under its
    // own trace.
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.selector.toStdString());
        const QStringList ofrece = c.ofrece();
        EXPECT_TRUE(ofrece.contains(c.activo)) << ofrece.join(", ").toStdString();
        // Both the uids and the names, because some cases answer with one and some with the other,
        // and contains compares whole texts with their case: "dora" would not find "Dora".
        for (const QString &deBaja : {QStringLiteral("ciro"), QStringLiteral("dora"), QStringLiteral("Ciro"), QStringLiteral("Dora")})
            EXPECT_FALSE(ofrece.contains(deBaja)) << ofrece.join(", ").toStdString();
    }
}

// Where a picker shows the current choice, the one given "Dar de baja" stays in it by name and
// may be taken off; and what names her elsewhere reads as before.
TEST_F(PersonasDeBaja, QuienSeDioDeBajaSigueEntreLoElegido)
{
    DetalleTareaView *d = abrirDetalle();
    ASSERT_TRUE(d);
    QMenu *m = d->menuReparto(ListaGenteTarea::responsables);
    ASSERT_TRUE(m);
    // The order is that of the task's stored responsables, Ana and then Dora.
    EXPECT_EQ(quitables(m), (QStringList{QStringLiteral("Yo"), QStringLiteral("Dora")}));
    QStringList pildoras;
    // Only Dora's presence is checked here; the row's order and its other pills are left open.
    for (PildoraPersonaTrabajo *p : d->findChild<FilaPersonasTrabajo *>(QStringLiteral("pildorasReparto"))->pildoras())
        pildoras << p->nombre();
    EXPECT_TRUE(pildoras.contains(QStringLiteral("Dora"))) << pildoras.join(", ").toStdString();

    const TareaPtr t1 = modelo->tareas().tarea("t1");
    ASSERT_TRUE(abrirHoja(HojaTrabajo{HojaTrabajo::Tipo::editarTarea, QStringLiteral("t1"), std::nullopt, false, *t1},
                          QStringLiteral("hojaEditarTarea")));
    auto *s = enHoja<SelectorPersonasTrabajo>(QStringLiteral("selectorResponsables"));
    ASSERT_TRUE(s);
    QStringList elegidos;
    for (PildoraPersonaTrabajo *p : s->pildoras())
        elegidos << p->nombre();
    // The sheet agrees with the detail's menu: the same two people in the same order.
    EXPECT_EQ(elegidos, (QStringList{QStringLiteral("Yo"), QStringLiteral("Dora")}));
    capturarPng(s, "trabajo_responsable_de_baja");
    // Taken off, she is not offered back.
    s->quitar(QStringLiteral("dora"));
    EXPECT_EQ(s->seleccion(), QStringList{ana});
    // While she was chosen, that alone could have kept her out of this list. Now that she is out
    // of the selection, only her "Dar de baja" does.
    EXPECT_FALSE(s->disponibles().contains(QStringLiteral("dora")));
    cerrarHoja();

    ASSERT_TRUE(abrirHoja(HojaTrabajo{HojaTrabajo::Tipo::miembrosEspacio, QStringLiteral("s1")}, QStringLiteral("hojaMiembros")));
    auto *h = qobject_cast<MiembrosEspacioSheet *>(pantalla->hoja());
    ASSERT_TRUE(h);
    // An exact match, so it is the row of a member: an offer would read "+ Dora" and not count.
    EXPECT_TRUE(h->textosFilas().contains(QStringLiteral("Dora"))) << h->textosFilas().join(" | ").toStdString();
    cerrarHoja();
}
