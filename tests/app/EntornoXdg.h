#pragma once
// A test whose XDG folders (data, config, cache, runtime) are inside a temporary folder: the app's
// settings, caches and data never touch the real ones. Restored after the test.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <optional>
#include <utility>
#include <vector>

class EntornoXdg : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        for (const char *v : kVariables) {
            guardar(v);
            const QString carpeta = m_dir.filePath(QString::fromLatin1(v).toLower());
            QDir().mkpath(carpeta);
            QFile::setPermissions(carpeta, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            qputenv(v, carpeta.toLocal8Bit());
        }
    }
    void TearDown() override
    {
        for (auto it = m_antes.rbegin(); it != m_antes.rend(); ++it) {
            if (it->second)
                qputenv(it->first, *it->second);
            else
                qunsetenv(it->first);
        }
        m_antes.clear();
    }

    QString ruta(const QString &nombre) const { return m_dir.filePath(nombre); }
    // Unsets `variable` for the test; TearDown() puts it back.
    void quitar(const char *variable)
    {
        guardar(variable);
        qunsetenv(variable);
    }

    static constexpr const char *kVariables[] = {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"};
    QTemporaryDir m_dir;

private:
    void guardar(const char *variable)
    {
        m_antes.emplace_back(variable, qEnvironmentVariableIsSet(variable) ? std::optional<QByteArray>(qgetenv(variable))
                                                                           : std::nullopt);
    }

    std::vector<std::pair<const char *, std::optional<QByteArray>>> m_antes;
};
