// Change sets applied by a real Qt item model, watched by QAbstractItemModelTester:
// the indexes must be usable as they stand (with Qt's move destination rule).
#include "Fixtures.h"

#include "platform/db/QueryView.h"

#include <QAbstractItemModelTester>
#include <QAbstractListModel>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <random>

using namespace db;
using namespace dbtest;

namespace {

// Keeps its own copy of the rows and changes it through aplicar() alone, so its rows match the
// view's documents only if the change sets carry everything needed.
class ModeloFilas : public QAbstractListModel {
public:
    // Rows have no children: a valid parent must give 0, or the list would look like a tree.
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : static_cast<int>(m_filas.size()); }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || role != Qt::DisplayRole)
            return {};
        return QString::fromStdString(std::string(m_filas[static_cast<std::size_t>(index.row())].id()));
    }

    // Changes are applied one by one, so each index counts in the list as the changes before it
    // left it, not in the first or the final list.
    void aplicar(const ChangeSet &cs)
    {
        for (const auto &c : cs.changes) {
            switch (c.type) {
            case DocumentChange::Type::Removed:
                // The begin call must precede the change to m_filas and the end call follow it,
                // since Qt's observers read the row count on both sides.
                beginRemoveRows({}, c.oldIndex, c.oldIndex);
                m_filas.erase(m_filas.begin() + c.oldIndex);
                endRemoveRows();
                break;
            case DocumentChange::Type::Added:
                beginInsertRows({}, c.newIndex, c.newIndex);
                m_filas.insert(m_filas.begin() + c.newIndex, c.document);
                endInsertRows();
                break;
            case DocumentChange::Type::Modified:
                if (c.oldIndex != c.newIndex) {
                    // Qt names the destination in the list before the move.
                    const int destino = c.newIndex > c.oldIndex ? c.newIndex + 1 : c.newIndex;
                    // With A B C D, moving row 1 to 3 passes 4, while moving 3 to 1 passes 1.
                    // Passing 2 for a move from 1 to 2 would be refused by Qt as no move.
                    beginMoveRows({}, c.oldIndex, c.oldIndex, {}, destino);
                    m_filas.erase(m_filas.begin() + c.oldIndex);
                    // The row is already erased here, so newIndex is used without the extra one: A
                    // C D becomes A C D B.
                    m_filas.insert(m_filas.begin() + c.newIndex, c.document);
                    endMoveRows();
                } else {
                    m_filas[static_cast<std::size_t>(c.newIndex)] = c.document;
                }
                // Sent after the move has ended, when newIndex is the row's valid position; a
                // moved document may have new content too.
                emit dataChanged(index(c.newIndex), index(c.newIndex));
                break;
            }
        }
    }

    const std::vector<Document> &filas() const { return m_filas; }

private:
    std::vector<Document> m_filas;
};

} // namespace

TEST(ConjuntoDeCambios, UnModeloQtLoAplicaTalCual)
{
    // With 20 documents and a limit of 8, one write can push a row out of the window or draw one
    // in; the last query covers the list without a limit.
    for (const Query &q : {Query(ruta("m")).orderBy(FieldPath{"ts"}).limit(8), Query(ruta("m")).orderBy(FieldPath{"ts"}).limitToLast(8),
                           Query(ruta("m")).orderBy(FieldPath{"ts"}, Direction::Descending)}) {
        ModeloFilas modelo;
        // Attached while the model is still empty, so the first fill is checked as well; Fatal
        // stops the run at the first inconsistency.
        QAbstractItemModelTester tester(&modelo, QAbstractItemModelTester::FailureReportingMode::Fatal);
        QSignalSpy movidas(&modelo, &QAbstractItemModel::rowsMoved);
        QueryView vista(q);
        // A fixed seed repeats the same writes, so a reported step can be reached again.
        std::mt19937 rng(11);
        std::vector<Document> iniciales;
        for (int i = 0; i < 20; ++i)
            iniciales.push_back(doc("m/d" + std::to_string(i), Value::map({{"ts", ts(rng() % 50)}})));
        modelo.aplicar(vista.reset(iniciales));
        ASSERT_EQ(modelo.filas(), vista.documents());
        for (int paso = 0; paso < 400; ++paso) {
            // Ids run to d23 but the first fill ends at d19, so some writes add a document and
            // some deletions may name an absent one.
            const Path p = ruta("m/d" + std::to_string(rng() % 24));
            DocumentUpdate u{p, std::nullopt};
            if (rng() % 5 != 0)
                u.document = Document(p, Value::map({{"ts", ts(rng() % 50)}, {"v", static_cast<int>(rng() % 3)}}));
            modelo.aplicar(vista.apply(u));
            ASSERT_EQ(modelo.filas(), vista.documents()) << q.canonicalId() << " paso " << paso;
        }
        // Without this, a run that never moved a row would pass and leave the destination rule
        // untested.
        EXPECT_GT(movidas.count(), 0) << q.canonicalId();
    }
}
