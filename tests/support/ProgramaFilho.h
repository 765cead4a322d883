// This test program started again as a child process, running only the tests of
// a filter: for a test that must kill a run halfway, or run under an environment
// of its own (a locale) that a process fixes when it starts.
//
//   pid_t filho = IniciarFilho("Suite.Filho", {"VAR=valor"}, {"LANGUAGE"}, pasta / "filho.out");
//   int status = 0;
//   waitpid(filho, &status, 0);
//
// The child gets this process's environment less the names to remove, plus the
// variables given; its standard output and error go to the file. IniciarPrograma
// starts any other program so, under an environment of the test's own.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/types.h>

#include <gtest/gtest.h>

extern char** environ;

namespace nfe::test {

// Starts `programa` with these arguments after its name and exactly this
// environment; its standard output and error go to the file. Returns its pid,
// or -1 (and a test failure) when it cannot start.
inline pid_t IniciarPrograma(std::string programa, std::vector<std::string> argumentos,
                             std::vector<std::string> ambiente, const std::filesystem::path& saida) {
    std::vector<char*> argv{programa.data()};
    for (auto& a : argumentos) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& v : ambiente) envp.push_back(v.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t acoes;
    posix_spawn_file_actions_init(&acoes);
    posix_spawn_file_actions_addopen(&acoes, 1, saida.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&acoes, 1, 2);
    pid_t filho = 0;
    const int erro = posix_spawn(&filho, programa.c_str(), &acoes, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&acoes);
    EXPECT_EQ(erro, 0) << "cannot start " << programa;
    return erro == 0 ? filho : -1;
}

inline pid_t IniciarFilho(const std::string& filtro, const std::vector<std::string>& variaveis,
                          const std::vector<std::string>& remover, const std::filesystem::path& saida) {
    std::vector<std::string> ambiente;
    for (char** e = environ; *e; ++e) {
        const std::string v = *e;
        bool removida = false;
        for (const auto& nome : remover) removida = removida || v.rfind(nome + "=", 0) == 0;
        if (!removida) ambiente.push_back(v);
    }
    ambiente.insert(ambiente.end(), variaveis.begin(), variaveis.end());
    return IniciarPrograma(std::filesystem::read_symlink("/proc/self/exe").string(), {"--gtest_filter=" + filtro},
                           std::move(ambiente), saida);
}

}  // namespace nfe::test
