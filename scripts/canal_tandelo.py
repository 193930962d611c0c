# What the scripts of this folder use to talk to a standalone tandelo-servicio as a client other than
# the desktop app: the account routes, the callable functions and the WebSocket channel (its frames
# are written here: only the standard library). The channel's messages are the JSON of
# docs/protocolo.md.
import base64
import json
import os
import queue
import socket
import threading
import urllib.error
import urllib.parse
import urllib.request


class Rechazo(Exception):
    """The service refused a request: `codigo` is its error code (17xxx, 8, 7…), `texto` its message."""

    def __init__(self, codigo, texto):
        super().__init__(f"{codigo}: {texto}")
        self.codigo = codigo
        self.texto = texto


def _post(url, datos, token=None):
    cabeceras = {"Content-Type": "application/json"}
    if token:
        cabeceras["Authorization"] = "Bearer " + token
    pedido = urllib.request.Request(url, data=json.dumps(datos).encode(), headers=cabeceras)
    try:
        with urllib.request.urlopen(pedido, timeout=30) as r:
            return json.load(r)
    except urllib.error.HTTPError as e:
        try:
            error = json.load(e).get("error", {})
        except ValueError:
            error = {}
        raise Rechazo(error.get("code", error.get("status", e.code)), error.get("message", str(e))) from None


def cuenta(servicio, ruta, datos, token=None):
    """An account route (`ruta`: "entrar", "alta", "perfil"…): the session or user it answers."""
    return _post(servicio.rstrip("/") + "/cuentas/" + ruta, datos, token)


def entrar(servicio, correo, contrasena):
    return cuenta(servicio, "entrar", {"correo": correo, "contrasena": contrasena})


def llamar(servicio, funcion, datos, token=None):
    """A callable function: its result."""
    return _post(servicio.rstrip("/") + "/" + funcion, {"data": datos}, token)["result"]


class Canal:
    def __init__(self, servicio):
        u = urllib.parse.urlparse(servicio)
        self.s = socket.create_connection((u.hostname, u.port or 80), timeout=60)
        clave = base64.b64encode(os.urandom(16)).decode()
        self.s.sendall((f"GET /canal HTTP/1.1\r\nHost: {u.hostname}:{u.port}\r\nUpgrade: websocket\r\n"
                        f"Connection: Upgrade\r\nSec-WebSocket-Key: {clave}\r\nSec-WebSocket-Version: 13\r\n\r\n").encode())
        cabecera = b""
        while b"\r\n\r\n" not in cabecera:
            trozo = self.s.recv(4096)
            if not trozo:
                raise SystemExit("el servicio cerró el canal")
            cabecera += trozo
        linea, _, self.resto = cabecera.partition(b"\r\n\r\n")
        if b" 101 " not in linea.split(b"\r\n")[0]:
            raise SystemExit("el servicio no abrió el canal: " + linea.split(b"\r\n")[0].decode(errors="replace"))
        self.siguiente = 1
        self.en_vuelo = {}   # request id -> the batch sent
        self._envio = threading.Lock()   # each frame goes whole: the reading thread answers pings
        self._llegados = None            # what the reading thread read (`atender`)

    def atender(self):
        """From now on a thread of its own reads the channel, and `recibir` takes what it read, in
        order. The service pings a channel that sent nothing for half its idle time (30 s of its
        60) and cuts it when no answer came by the end. A ping is answered as the channel is read,
        and a script reads a channel only while it waits for an answer on it: the channel of a
        member who wrote nothing for a minute (the others' long chats being seeded) was cut under
        him. The thread answers each ping as it comes, however long the channel stays unread."""
        self.s.settimeout(None)   # an idle channel is not a failure: `recibir` bounds the wait
        self._llegados = queue.Queue()

        def leer():
            try:
                while True:
                    m = self._leer_mensaje()
                    if m is not None:
                        self._llegados.put(m)
            except BaseException as e:   # the channel closed (SystemExit), a socket error…
                self._llegados.put(e)
        threading.Thread(target=leer, daemon=True).start()

    def _escribir(self, marco):
        with self._envio:
            self.s.sendall(marco)

    def enviar(self, objeto):
        datos = json.dumps(objeto).encode()
        mascara = os.urandom(4)
        n = len(datos)
        marco = bytearray([0x81])
        if n < 126:
            marco.append(0x80 | n)
        elif n < 65536:
            marco += bytes([0x80 | 126]) + n.to_bytes(2, "big")
        else:
            marco += bytes([0x80 | 127]) + n.to_bytes(8, "big")
        # XOR with the mask, a machine word at a time (frames of a few hundred KB stay quick).
        repetida = (mascara * (n // 4 + 1))[:n]
        marco += mascara + (int.from_bytes(datos, "big") ^ int.from_bytes(repetida, "big")).to_bytes(n, "big")
        self._escribir(marco)

    def _leer(self, n):
        while len(self.resto) < n:
            trozo = self.s.recv(65536)
            if not trozo:
                raise SystemExit("el servicio cerró el canal")
            self.resto += trozo
        r, self.resto = self.resto[:n], self.resto[n:]
        return r

    def recibir(self, espera=60):
        """The next message (None for one that is not text). The service sends a long one (a
        commit's answer over 512 KiB) in several frames: they are joined here; a ping between
        them is answered. Nothing for `espera` seconds ends the script."""
        if self._llegados is None:
            return self._leer_mensaje()
        try:
            m = self._llegados.get(timeout=espera)
        except queue.Empty:
            raise SystemExit(f"el servicio no contestó en {espera:g} s") from None
        if isinstance(m, BaseException):
            self._llegados.put(m)   # every later read ends the same way
            raise SystemExit(str(m) or "el servicio cerró el canal")
        return m

    def _leer_mensaje(self):
        partes, texto = [], None
        while True:
            b0, b1 = self._leer(2)
            n = b1 & 0x7F
            if n == 126:
                n = int.from_bytes(self._leer(2), "big")
            elif n == 127:
                n = int.from_bytes(self._leer(8), "big")
            datos = self._leer(n)
            op = b0 & 0x0F
            if op == 0x8:
                raise SystemExit("el servicio cerró el canal")
            if op == 0x9:   # the service's ping: answered, so a long run is not cut
                self._escribir(bytes([0x8A, 0x80 | len(datos)]) + b"\0\0\0\0" + datos)
                if not partes:
                    return None
                continue
            if op == 0xA:   # a pong: nothing to read
                continue
            if op != 0x0:   # the first frame of a message says its kind; continuations say 0
                texto = op == 0x1
            partes.append(datos)
            if b0 & 0x80:   # its last frame
                return json.loads(b"".join(partes)) if texto else None

    def pedir(self, objeto):
        self.enviar(objeto)
        while True:
            m = self.recibir()
            if m and m.get("id") == objeto["id"]:
                if m.get("op") == "error":
                    raise SystemExit("rechazado: " + json.dumps(m.get("error"), ensure_ascii=False))
                return m

    def autenticar(self, token):
        return self.pedir({"op": "auth", "id": self._id(), "token": token})

    def _id(self):
        self.siguiente += 1
        return self.siguiente

    def mandar(self, lote):
        """Sends one batch (a list of writes) to commit, without waiting for its answer."""
        i = self._id()
        self.en_vuelo[i] = lote
        self.enviar({"op": "commit", "id": i, "batch": {"writes": lote}})

    def recoger(self):
        """Waits for the answer to one batch sent: (the batch, None when written or the error the
        service gave it, a map with "code" and "message")."""
        while True:
            m = self.recibir()
            if m and m.get("id") in self.en_vuelo:
                lote = self.en_vuelo.pop(m["id"])
                return lote, (m.get("error") or {"code": -1, "message": ""}) if m.get("op") == "error" else None

    def lotes(self, lotes, en_vuelo=32):
        """Commits the batches, up to `en_vuelo` at a time: the errors, one per batch refused, with it."""
        errores = []
        for lote in lotes:
            while len(self.en_vuelo) >= en_vuelo:
                l, e = self.recoger()
                if e:
                    errores.append((l, e))
            self.mandar(lote)
        while self.en_vuelo:
            l, e = self.recoger()
            if e:
                errores.append((l, e))
        return errores
