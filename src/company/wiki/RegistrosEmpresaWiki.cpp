// The fields of the company's wiki articles that the company area reads: type, visibility, versions.
#include "company/comun/RegistrosEmpresa.h"

#include "model/LectorCampos.h"
#include "model/personas/TaIdentidad.h"
#include "platform/db/Value.h"

using namespace LectorCampos;

namespace {
// The accepted types. \"guia\" has no entry in the name and icon tables below because it is their
// default, so a new type must be added here and in both tables, or it will be read or shown as a
// guide.
const QStringList kTiposWiki{QStringLiteral("guia"),   QStringLiteral("politica"), QStringLiteral("procedimiento"),
                             QStringLiteral("manual"), QStringLiteral("faq"),      QStringLiteral("aviso"),
                             QStringLiteral("recurso")};
const QStringList kModosWiki{QStringLiteral("todos"), QStringLiteral("personas"), QStringLiteral("departamentos"),
                             QStringLiteral("areas"), QStringLiteral("grupos")};
} // namespace

// A value that gives no text, or a text outside the list, becomes \"guia\". The comparison is
// exact, so \"FAQ\" in capitals also ends as \"guia\".
QString WikiTipo::normalizar(const db::Value *v)
{
    const QString t = texto(v).value_or(QString());
    return kTiposWiki.contains(t) ? t : QStringLiteral("guia");
}

QString WikiTipo::nombre(const QString &tipo)
{
    static const QHash<QString, QString> n{{"politica", "Política"}, {"procedimiento", "Procedimiento"}, {"manual", "Manual"},
                                           {"faq", "FAQ"},           {"aviso", "Aviso"},                 {"recurso", "Recurso"}};
    return n.value(tipo, QStringLiteral("Guía"));
}

QString WikiTipo::icono(const QString &tipo)
{
    static const QHash<QString, QString> n{{"politica", "shield.fill"},
                                           {"procedimiento", "list.number"},
                                           {"manual", "book.fill"},
                                           {"faq", "questionmark.circle.fill"},
                                           {"aviso", "exclamationmark.triangle.fill"},
                                           {"recurso", "paperclip"}};
    return n.value(tipo, QStringLiteral("lightbulb.fill"));
}

QString WikiVisibilidad::modoDe(const db::Value &d)
{
    const QString m = textoOVacio(d, "visibilidadModo");
    if (kModosWiki.contains(m))
        return m;
    const auto para = listaTextos(d.get(std::string_view("visiblePara")));
    return para && !para->isEmpty() ? QStringLiteral("personas") : QStringLiteral("todos");
}

QStringList WikiVisibilidad::valoresDe(const db::Value &d)
{
    const QString m = modoDe(d);
    if (m == QLatin1String("todos"))
        return {};
    if (const auto v = listaTextos(d.get(std::string_view("visibilidadValores"))); v && !v->isEmpty())
        return *v;
    // Only \"personas\" falls back to \"visiblePara\", the same list from which modoDe can derive
    // that mode. The other modes have no second source and return nothing.
    if (m == QLatin1String("personas"))
        return listaTextos(d.get(std::string_view("visiblePara"))).value_or(QStringList());
    return {};
}

QString WikiVisibilidad::nombre(const QString &modo)
{
    static const QHash<QString, QString> n{{"personas", "Personas"}, {"departamentos", "Departamentos"},
                                           {"areas", "Áreas"},       {"grupos", "Grupos y espacios"}};
    return n.value(modo, QStringLiteral("Todos los miembros"));
}

QString WikiVisibilidad::icono(const QString &modo)
{
    static const QHash<QString, QString> n{{"personas", "person.2.fill"},
                                           {"departamentos", "building.2.fill"},
                                           {"areas", "square.grid.2x2.fill"},
                                           {"grupos", "rectangle.stack.person.crop.fill"}};
    return n.value(modo, QStringLiteral("person.3.fill"));
}

// Builds the article from a stored record and tolerates absent fields: a missing title becomes
// \"Sin título\", and type and visibility go through the rules above, so the rest of the code sees
// only known types and modes.
ArticuloWiki ArticuloWiki::mapear(const QString &id, const db::Value &d)
{
    ArticuloWiki a;
    a.id = id;
    a.titulo = textoNoVacio(d.get(std::string_view("titulo"))).value_or(QStringLiteral("Sin título"));
    a.contenido = textoOVacio(d, "contenido");
    a.tipo = WikiTipo::normalizar(d.get(std::string_view("tipo")));
    a.autor = TaIdentidad::nombrePublico(texto(d.get(std::string_view("autor"))));
    a.autorUid = textoOVacio(d, "autorUid");
    a.espacioId = textoOVacio(d, "espacioId");
    a.actualizado = fecha(d.get(std::string_view("actualizado")));
    a.ts = fecha(d.get(std::string_view("ts")));
    a.visibilidadModo = WikiVisibilidad::modoDe(d);
    a.visibilidadValores = WikiVisibilidad::valoresDe(d);
    a.adjuntos = AdjuntoEmp::lista(d.get(std::string_view("adjuntos")), id);
    // Anything but an array leaves the article without versions.
    const db::Value *v = d.get(std::string_view("versiones"));
    if (v && v->isArray()) {
        const auto &lista = v->arrayValue();
        for (std::size_t i = 0; i < lista.size(); ++i) {
            const db::Value &m = lista[i];
            if (!m.isMap())
                continue;
            // Prepending reverses the stored order, so the last entry comes first, and
            // versionMostrada relies on that. The id keeps the position in the stored array: three
            // entries become _v2, _v1, _v0. If the middle one is not a map it is skipped without
            // renumbering, leaving _v2 and _v0.
            a.versiones.prepend({QStringLiteral("_v%1").arg(i), textoOVacio(m, "titulo"), textoOVacio(m, "contenido"),
                                 WikiTipo::normalizar(m.get(std::string_view("tipo"))),
                                 TaIdentidad::nombrePublico(texto(m.get(std::string_view("porNombre")))), textoOVacio(m, "porUid"),
                                 fecha(m.get(std::string_view("ts")))});
        }
    }
    return a;
}
