#pragma once
// A test whose XDG folders (data, config, cache, runtime) are inside a temporary folder: the app's
// settings, caches and data never touch the real ones. Restored after the test.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <optional>
#include <vector>

class EntornoXdg : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        for (const char *v : kVariables) {
            m_antes.push_back(qEnvironmentVariableIsSet(v) ? std::optional<QByteArray>(qgetenv(v)) : std::nullopt);
            const QString carpeta = m_dir.filePath(QString::fromLatin1(v).toLower());
            QDir().mkpath(carpeta);
            QFile::setPermissions(carpeta, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            qputenv(v, carpeta.toLocal8Bit());
        }
    }
    void TearDown() override
    {
        for (std::size_t i = 0; i < std::size(kVariables); ++i) {
            if (m_antes[i])
                qputenv(kVariables[i], *m_antes[i]);
            else
                qunsetenv(kVariables[i]);
        }
    }

    QString ruta(const QString &nombre) const { return m_dir.filePath(nombre); }

    static constexpr const char *kVariables[] = {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"};
    QTemporaryDir m_dir;
    std::vector<std::optional<QByteArray>> m_antes;
};
