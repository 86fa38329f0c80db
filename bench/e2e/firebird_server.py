"""A private Firebird server for the bench, set up as tests/support/firebird_server.cpp sets
up the tests' one: its own root folder (configuration, lock folder, security database with
one user allowed to create databases), listening on a free loopback port, stopped by
stop(). Nothing of the machine's own Firebird installation is shared."""
import os
import signal
import socket
import subprocess
import time

FIREBIRD_ROOT = "/usr/lib/x86_64-linux-gnu/firebird/3.0"
SERVER = "/usr/sbin/firebird"


def installed():
    return os.path.exists(SERVER) and os.path.isdir(FIREBIRD_ROOT)


def free_loopback_port():
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def _listening(port):
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as s:
        return s.connect_ex(("127.0.0.1", port)) == 0


class FirebirdServer:
    def __init__(self, folder, user, password):
        self.root = folder
        os.makedirs(os.path.join(folder, "lock"))
        for item in ("UDF", "firebird.msg", "intl", "lib", "plugins", "plugins.conf"):
            os.symlink(os.path.join(FIREBIRD_ROOT, item), os.path.join(folder, item))
        self.port = free_loopback_port()
        security = os.path.join(folder, "security3.fdb")
        with open(os.path.join(folder, "firebird.conf"), "w") as conf:
            conf.write("RemoteServicePort = %d\nRemoteBindAddress = 127.0.0.1\nServerMode = Super\n"
                       "AuthServer = Srp\nUserManager = Srp\nWireCrypt = Enabled\nSecurityDatabase = %s\n"
                       % (self.port, security))
        with open(os.path.join(folder, "databases.conf"), "w") as conf:
            conf.write("security.db = %s\n" % security)
        self.env = dict(os.environ, FIREBIRD=folder, FIREBIRD_LOCK=os.path.join(folder, "lock"))
        users = ("create database '%s' user SYSDBA;\ncreate user %s password '%s' using plugin Srp;\n"
                 "grant create database to user %s;\ncommit;\n" % (security, user, password.replace("'", "''"), user))
        subprocess.run(["isql-fb", "-q"], input=users, text=True, env=self.env, check=True, capture_output=True)
        self.process = subprocess.Popen([SERVER], env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        # Readiness, not a fixed wait: the listener answers once the server takes logins.
        for _ in range(800):
            if _listening(self.port):
                return
            if self.process.poll() is not None:
                raise RuntimeError("il server Firebird del bench si e' chiuso all'avvio")
            time.sleep(0.025)
        self.stop()
        raise RuntimeError("il server Firebird del bench non ascolta sulla porta %d" % self.port)

    def address(self):
        """"127.0.0.1/port": what the client library and the "/Database" "Server" setting take."""
        return "127.0.0.1/%d" % self.port

    def stop(self):
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(timeout=20)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
